#!/usr/bin/env bash
# Exact safe regions and moving clients on real point sets against uniform
# objects of the same count: docs/datasets-comparison.sh CLI DATA_DIR writes
# datasets-comparison.dat (radius, then per set the median exact area and the
# exact client's mean contacts per unit) in the current folder.
set -euo pipefail
cli=$1 data=$2
trials=200

# Uniform objects in bei's own 1000 x 500 metre window, fitted as bei is.
Rscript --vanilla -e 'set.seed(1); cat("# window\t0\t1000\t0\t500\n", sprintf("%.17g\t%.17g\n", runif(3604, 0, 1000), runif(3604, 0, 500)), sep = "", file = "uniform-bei-window.points")'

# name, then the options that give its objects
sets=(
  "bei|--dataset bei --objects 200"
  "uniform-1000x500|--objects-file uniform-bei-window.points --fit --objects 200"
  "cells|--dataset cells --objects 42"
  "japanesepines|--dataset japanesepines --objects 42"
  "uniform|--objects 42"
)
: > datasets-comparison.dat
for r in 0.5 1 2 5 10 20; do
  line=$r
  for set in "${sets[@]}"; do
    name=${set%%|*}
    # shellcheck disable=SC2086  # the set's options split into words
    "$cli" --data-dir "$data" ${set#*|} --seed 1 --seed-step 1 --trials $trials --radius $r \
        --region "region-$name-$r.tsv" --track waypoint --moves-stats "moves-$name-$r.tsv" > /dev/null
    area=$(awk -F'\t' 'NR > 1 { print $2 }' "region-$name-$r.tsv" | sort -g | awk '{ a[NR] = $1 } END { print (a[int((NR + 1) / 2)] + a[int(NR / 2) + 1]) / 2 }')
    contacts=$(awk -F'\t' '$1 == "exact" && $2 == "contacts_per_unit" { print $4 }' "moves-$name-$r.tsv")
    line+=" $area $contacts"
  done
  echo "$line" >> datasets-comparison.dat
done
