set terminal png size 640,400 font ",10"
set output "region-vs-radius.png"
set title "Exact safe region against query radius (200 objects, 1000 trials per radius)"
set xlabel "query radius"
set ylabel "mean area"
set y2label "mean clearance"
set logscale x
set xrange [0.4:40]
set logscale y
set logscale y2
set ytics nomirror
set y2tics
set key bottom left
plot "region-study.dat" using 1:2 with linespoints pointtype 7 title "exact area", \
     "region-study.dat" using 1:3 with linespoints pointtype 5 title "star area (sampled rays)", \
     "region-study.dat" using 1:4 axes x1y2 with linespoints pointtype 9 dashtype 2 title "clearance (right axis)"
