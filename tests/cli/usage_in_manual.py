"""The manual's copy of the usage (docs/studies.md) is the program's --help,
line for line, so that it cannot drift from the options the program takes."""
import subprocess
import sys

cli, manual = sys.argv[1], sys.argv[2]
usage = subprocess.run([cli, "--help"], capture_output=True, text=True, check=True).stdout.splitlines()
lines = open(manual, encoding="utf-8").read().splitlines()
start = lines.index("```text") + 1
copy = lines[start:lines.index("```", start)]
if copy != usage:
    differ = next(i for i, (a, b) in enumerate(zip(copy + [""] * len(usage), usage + [""] * len(copy))) if a != b)
    sys.exit(f"{manual}: usage line {differ + 1} differs from --help:\n  manual: {(copy + [''])[differ]!r}\n"
             f"  --help: {(usage + [''])[differ]!r}\nCopy the output of talvenor-cli --help into the manual.")
