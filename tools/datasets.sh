#!/usr/bin/env bash
# Exports the real point sets of tools/datasets.tsv as points files that
# talvenor-cli --dataset NAME reads: tools/datasets.sh [DIR] (default build/data).
# R and its data packages are installed from Debian when missing: nothing else
# of the project needs R, so they are not in tools/install-deps.sh's own list.
set -euo pipefail
tools=$(cd "$(dirname "$0")" && pwd)
dir=${1:-$(dirname "$tools")/build/data}

bash "$tools/install-deps.sh" r-base-core r-cran-spatstat.data r-cran-maps

Rscript --vanilla "$tools/datasets.R" "$tools/datasets.tsv" "$dir"
echo "Point sets written to $dir"
