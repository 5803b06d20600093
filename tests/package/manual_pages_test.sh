#!/usr/bin/env bash
# Each program's manual page renders at 80 columns without a warning, every
# option of its usage text is a term of the page, and every line of the
# usage's head ("Usage: ...", then "  or:  ..." or aligned lines) is a line of
# its synopsis: a usage laid out as help2man does not read it fails.
#   manual_pages_test.sh PROGRAM PAGE [PROGRAM PAGE]...
set -euo pipefail
failed=0
fail() {
  echo "$1"
  failed=1
}

while (($# >= 2)); do
  program=$1 page=$2
  shift 2
  name=$(basename "$program")
  warnings=$(MANWIDTH=80 man --warnings -l "$page" 2>&1 > /dev/null)
  [[ -z $warnings ]] || fail "$page: man warns: $warnings"
  usage=$("$program" --help)

  # help2man's term line for "  --name PLACEHOLDER  text" is "\fB\-\-name\fR PLACEHOLDER".
  while read -r option placeholder; do
    term="\\fB${option//-/\\-}\\fR${placeholder:+ $placeholder}"
    grep -qxF -- "$term" "$page" || fail "$page: no term for '$option${placeholder:+ $placeholder}'"
  done < <(sed -n 's/^  \(--[a-z][a-z-]*\)\( [A-Z][A-Z/]*\)\?.*/\1\2/p' <<< "$usage")

  # Read unwrapped (wrapping would hyphenate), compared with blanks squeezed.
  synopsis=$(MANWIDTH=1000 man -l "$page" 2> /dev/null | sed -n '/^SYNOPSIS/,/^DESCRIPTION/p' | tr -s ' \n' ' ')
  while read -r line; do
    [[ $synopsis == *" $(tr -s ' ' <<< "$line") "* ]] ||
      fail "$page: the synopsis lacks '$line' (help2man reads a usage's further lines after '  or:  ')"
  done < <(awk -v name="$name" '{
    if (!match($0, "^(Usage:|  or:|      ) *" name "( |$)")) exit
    sub("^(Usage:|  or:)? *", ""); print
  }' <<< "$usage")
done
exit $failed
