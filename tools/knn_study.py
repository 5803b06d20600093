#!/usr/bin/python3
"""The worked study of docs/knn.md: moving clients of the k-nearest-neighbour
query for K = 1, 2, 5, 10, 20 at 1000 objects, beside the range query at the
radius whose mean start answer holds K objects, on the same trials and paths
(the same seeds). Writes knn-study.dat in the current folder for
docs/knn-vs-range.gp.

Usage: tools/knn_study.py PATH/TO/talvenor-cli [TRIALS]"""
import io
import math
import subprocess
import sys

import pandas

cli = sys.argv[1]
trials = sys.argv[2] if len(sys.argv) > 2 else "100"
common = ["--objects", "1000", "--trials", trials, "--seed", "1", "--seed-step", "1", "--threads", "3"]
track = ["--track", "waypoint", "--track-length", "100"]


def run(query, *extra):
    out = subprocess.run([cli, *query, *common, *extra], check=True, capture_output=True, text=True).stdout
    return pandas.read_csv(io.StringIO(out), sep="\t")


def study(query):
    subprocess.run([cli, *query, *common, *track, "--moves", "moves.tsv"], check=True, capture_output=True)
    table = pandas.read_csv("moves.tsv", sep="\t")
    exact = table[table.strategy == "exact"]
    circle = table[table.strategy == "circle"]
    return (exact.contacts_per_unit.mean(), (exact.objects_sent / exact.length).mean(),
            circle.contacts_per_unit.mean(), (circle.objects_sent / circle.length).mean())


def radius_holding(k):
    # Start from the disc that holds K objects at the density, then scale by the
    # measured mean start answer (the query point lies at least 10 from the border).
    radius = math.sqrt(k / (math.pi * 0.1))
    for _ in range(3):
        mean = run(["--radius", repr(radius)], "--format", "table").start_answer.mean()
        radius *= math.sqrt(k / mean)
    return radius, run(["--radius", repr(radius)], "--format", "table").start_answer.mean()


with open("knn-study.dat", "w") as out:
    out.write("# K radius mean_answer knn_exact_cpu knn_exact_sent_pu knn_circle_cpu knn_circle_sent_pu "
              "range_exact_cpu range_exact_sent_pu range_circle_cpu range_circle_sent_pu\n")
    for k in [1, 2, 5, 10, 20]:
        radius, mean = radius_holding(k)
        knn = study(["--knn", str(k)])
        rng = study(["--radius", repr(radius)])
        out.write(" ".join(str(v) for v in [k, radius, mean, *knn, *rng]) + "\n")
        print(k, radius, mean, knn, rng, flush=True)
