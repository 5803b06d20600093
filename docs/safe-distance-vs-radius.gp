set terminal png size 640,400 font ",10"
set output "safe-distance-vs-radius.png"
set title "Safe distance against query radius (200 objects, 1000 trials per radius)"
set xlabel "query radius"
set ylabel "safe distance"
set logscale xy
set xrange [0.8:25]
set key top right
plot "study.dat" using 1:2 with linespoints pointtype 7 title "mean", \
     "study.dat" using 1:4 with linespoints pointtype 5 title "median"
