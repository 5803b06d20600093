"""The study table reads back through a standard TSV reader: 368 named
columns, one row per trial, the same numbers whatever the thread count."""
import csv
import io
import subprocess
import sys

cli = sys.argv[1]


def run(*arguments):
    return subprocess.run([cli, *arguments], check=True, capture_output=True, text=True).stdout


table = run("--seed", "1", "--objects", "5", "--radius", "10", "--format", "table")
rows = list(csv.DictReader(io.StringIO(table), delimiter="\t"))
assert len(rows) == 1, rows
header = table.splitlines()[0].split("\t")
assert len(header) == 368 and header[:8] == ["trial", "seed", "radius", "objects", "query_x", "query_y",
                                              "start_answer", "d0"] and header[-1] == "d360", header[:8]
assert rows[0]["d0"] == "1.20" and rows[0]["start_answer"] == "1", rows[0]
assert all(len(row) == 368 and None not in row for row in rows)

study = ["--seed", "40", "--seed-step", "5", "--trials", "12", "--objects", "150", "--radius", "3", "--format", "table"]
many = run(*study, "--threads", "6")
assert many == run(*study, "--threads", "1")
parsed = list(csv.reader(io.StringIO(many), delimiter="\t"))
assert [row[0] for row in parsed[1:]] == [str(k) for k in range(12)]
assert [row[1] for row in parsed[1:]] == [str(40 + 5 * k) for k in range(12)]
assert all(len(row) == 368 for row in parsed)
print("1 passed, 0 failed")
