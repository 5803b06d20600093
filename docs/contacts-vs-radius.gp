set terminal png size 900,400 font ",10"
set output "contacts-vs-radius.png"
set multiplot layout 1,2 title "Moving clients: waypoint paths of length 100, 200 objects, 1000 trials per radius"
set xlabel "query radius"
set logscale xy
set xrange [0.4:25]
set key top left
set ylabel "server contacts per unit of travel (mean)"
plot "moves.dat" using 1:2 with linespoints pointtype 7 linecolor rgb "#9400d3" title "exact", \
     "moves.dat" using 1:5 with linespoints pointtype 5 linecolor rgb "#009e73" title "circle", \
     "moves.dat" using 1:8 with linespoints pointtype 9 linecolor rgb "#0072b2" title "star", \
     "moves.dat" using 1:11 with linespoints pointtype 11 linecolor rgb "#e69f00" title "periodic (1)"
set ylabel "fraction of the path with a wrong answer (mean)"
set yrange [1e-8:1]
set format y "10^{%L}"
plot "moves.dat" using 1:7 with linespoints pointtype 5 linecolor rgb "#009e73" title "circle", \
     "moves.dat" using 1:10 with linespoints pointtype 9 linecolor rgb "#0072b2" title "star", \
     "moves.dat" using 1:13 with linespoints pointtype 11 linecolor rgb "#e69f00" title "periodic (1)"
unset multiplot
