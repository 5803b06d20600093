#!/usr/bin/env bash
# talvenor-cli's bash completion, called as bash calls it: options, the
# values of the options that take a word from a fixed set (each accepted by
# talvenor-cli), files and folders, and the commands.
#   completion_test.sh COMPLETION TALVENOR_CLI
set -euo pipefail
source "$1"
cli=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir "$work/points-out"
touch "$work/points.txt"

# Completes the last word of the line; prints the candidates sorted, on one line.
complete_line() {
  read -r -a COMP_WORDS <<< "$1"
  [[ $1 == *" " ]] && COMP_WORDS+=("")
  COMP_CWORD=$((${#COMP_WORDS[@]} - 1))
  _talvenor_cli
  printf '%s\n' "${COMPREPLY[@]}" | sort | paste -sd ' '
}

failed=0
while IFS='|' read -r line expected; do
  got=$(complete_line "$line")
  [[ $got == "$expected" ]] || { echo "'$line': expected '$expected', got '$got'"; failed=1; }
done << CASES
talvenor-cli --tr|--trace --track --track-events --track-length --track-path --trials
talvenor-cli --radius 5 --track|--track --track-events --track-length --track-path
talvenor-cli me|merge
talvenor-cli --trials 5 me|
talvenor-cli --radius |
talvenor-cli --distribution |clusters: skewed: uniform
talvenor-cli --distribution clusters : |
talvenor-cli --track w|walk waypoint
talvenor-cli --sweep |fast reference
talvenor-cli --format t|table
talvenor-cli --objects-file $work/po|$work/points-out $work/points.txt
talvenor-cli --map $work/points.|$work/points.txt
talvenor-cli --output-dir $work/po|$work/points-out
talvenor-cli merge $work/po|$work/points-out
talvenor-cli merge $work/points-out |
CASES

# A value ending in ':' is the start of one: a full example stands for it.
declare -A example=([clusters:]=clusters:3:2 [skewed:]=skewed:2)
for option in --distribution --track --sweep --format; do
  for value in $(complete_line "talvenor-cli $option "); do
    value=${example[$value]:-$value}
    "$cli" "$option" "$value" --help > /dev/null 2>&1 || { echo "talvenor-cli refuses $option $value"; failed=1; }
  done
done
exit $failed
