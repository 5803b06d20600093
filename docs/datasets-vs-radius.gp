set terminal png size 900,400 font ",10"
set output "datasets-vs-radius.png"
set multiplot layout 1,2 title "Real point sets against uniform objects of the same count (200 trials per radius, waypoint paths of length 100)"
set xlabel "query radius"
set logscale xy
set xrange [0.4:25]
set key bottom left
set ylabel "median exact safe-region area"
plot "datasets-comparison.dat" using 1:2 with linespoints pointtype 7 linecolor rgb "#d55e00" title "bei, 200 of 3604 (clustered)", \
     "datasets-comparison.dat" using 1:4 with linespoints pointtype 6 dashtype 2 linecolor rgb "#d55e00" title "uniform, 200 in bei's window", \
     "datasets-comparison.dat" using 1:6 with linespoints pointtype 5 linecolor rgb "#0072b2" title "cells, 42 (regular)", \
     "datasets-comparison.dat" using 1:8 with linespoints pointtype 9 linecolor rgb "#009e73" title "japanesepines, 42 of 65 (random)", \
     "datasets-comparison.dat" using 1:10 with linespoints pointtype 4 dashtype 2 linecolor rgb "#000000" title "uniform, 42"
set key top left
set ylabel "exact client: server contacts per unit (mean)"
plot "datasets-comparison.dat" using 1:3 with linespoints pointtype 7 linecolor rgb "#d55e00" title "bei", \
     "datasets-comparison.dat" using 1:5 with linespoints pointtype 6 dashtype 2 linecolor rgb "#d55e00" title "uniform (bei's window)", \
     "datasets-comparison.dat" using 1:7 with linespoints pointtype 5 linecolor rgb "#0072b2" title "cells", \
     "datasets-comparison.dat" using 1:9 with linespoints pointtype 9 linecolor rgb "#009e73" title "japanesepines", \
     "datasets-comparison.dat" using 1:11 with linespoints pointtype 4 dashtype 2 linecolor rgb "#000000" title "uniform"
unset multiplot
