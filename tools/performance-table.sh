#!/usr/bin/env bash
# Builds the performance report (bench/performance_report.cpp), runs it once
# and writes its table of goals, as Markdown, into docs/performance.md between
# the table's markers; the table also goes to standard output, the benchmarks'
# own report to standard error. The run takes a few minutes and measures the
# machine as it is: its load is printed with the table.
#   tools/performance-table.sh [BUILD_FOLDER]   (default: build)
set -euo pipefail
cd "$(dirname "$0")/.."
folder=${1:-build}
export CMAKE_BUILD_PARALLEL_LEVEL=${CMAKE_BUILD_PARALLEL_LEVEL:-3}
if [[ ! -f "$folder/build.ninja" ]]; then
  cmake -S . -B "$folder" -G Ninja > /dev/null
fi
cmake --build "$folder" --target performance_report >&2

report=$(mktemp)
trap 'rm -f "$report" "$report.md"' EXIT
"$folder/bench/performance_report" | tee /dev/stderr > "$report"
# The table is the report's last part, from its heading line on.
sed -n '/^Performance goals, one run/,$p' "$report" > "$report.md"
if [[ ! -s "$report.md" ]]; then
  echo "performance-table.sh: the report printed no table" >&2
  exit 1
fi
cat "$report.md"

doc=docs/performance.md
begin='<!-- performance table: written by tools/performance-table.sh -->'
end='<!-- end of performance table -->'
if ! grep -qF "$begin" "$doc" || ! grep -qF "$end" "$doc"; then
  echo "performance-table.sh: $doc lacks the table's markers" >&2
  exit 1
fi
awk -v begin="$begin" -v end="$end" -v table="$report.md" '
  $0 == begin { print; while ((getline line < table) > 0) print line; skipping = 1; next }
  $0 == end { skipping = 0 }
  !skipping { print }
' "$doc" > "$doc.new"
mv "$doc.new" "$doc"
