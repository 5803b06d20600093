set terminal png size 900,400 font ",10"
set output "knn-vs-range.png"
set multiplot layout 1,2 title "kNN against range query of the same mean answer size: waypoint paths of 100, 1000 objects, 200 trials"
set xlabel "K (range query: the radius whose mean answer holds K objects)"
set logscale xy
set xrange [0.8:25]
set key top left
set ylabel "exact client: server contacts per unit of travel (mean)"
plot "knn-study.dat" using 1:4 with linespoints pointtype 7 linecolor rgb "#9400d3" title "kNN", \
     "knn-study.dat" using 1:8 with linespoints pointtype 5 linecolor rgb "#009e73" title "range"
set key bottom right
set ylabel "objects sent per unit of travel (mean)"
plot "knn-study.dat" using 1:5 with linespoints pointtype 7 linecolor rgb "#9400d3" title "kNN, exact (answer + guards)", \
     "knn-study.dat" using 1:9 with linespoints pointtype 5 linecolor rgb "#009e73" title "range, exact (answer + guards)", \
     "knn-study.dat" using 1:7 with linespoints pointtype 9 dashtype 2 linecolor rgb "#9400d3" title "kNN, circle (answer)", \
     "knn-study.dat" using 1:11 with linespoints pointtype 11 dashtype 2 linecolor rgb "#009e73" title "range, circle (answer)"
unset multiplot
