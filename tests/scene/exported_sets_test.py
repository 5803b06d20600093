"""The exported point sets against R's own objects, the projections against
their closed forms, and studies on exported sets.

Usage: exported_sets_test.py TOOLS_DIR TALVENOR_CLI. Exits 77 (skipped) where
R or its data packages are absent."""

import csv
import math
import os
import shutil
import subprocess
import sys
import tempfile

SKIPPED = 77
EARTH_RADIUS_KM = 6371.0088


def r_output(program):
    return subprocess.run(["Rscript", "--vanilla", "-e", program], check=True, capture_output=True, text=True).stdout


def r_is_ready():
    if shutil.which("Rscript") is None:
        return False
    found = r_output('cat(all(nzchar(c(system.file(package = "spatstat.data"), system.file(package = "maps")))))')
    return found.strip() == "TRUE"


def read_list(tools):
    with open(os.path.join(tools, "datasets.tsv"), encoding="utf-8") as stream:
        return list(csv.DictReader((line for line in stream if not line.startswith("#")), delimiter="\t"))


# R's view of each object, written here rather than taken from the exporter:
# its count, first and last points (longitude, latitude for the cities), its
# window's frame, and the count of each level of its marks.
TRUTH = r"""
rows <- read.delim("%s", comment.char = "#", colClasses = "character", quote = "")
for (i in seq_len(nrow(rows))) {
  row <- rows[i, ]; place <- new.env()
  data(list = row$object, package = row$package, envir = place)
  o <- get(row$object, envir = place)
  if (inherits(o, "ppp")) {
    x <- o$x; y <- o$y; w <- c(o$window$xrange, o$window$yrange)
    m <- if (row$marks == "marks") o$marks else if (row$marks != "-") o$marks[[row$marks]] else NULL
  } else {
    x <- o$long; y <- o$lat; w <- c(NA, NA, NA, NA); m <- NULL
  }
  n <- length(x)
  cat(row$name, n, sprintf("%%.17g", c(x[1], y[1], x[n], y[n], w)), sep = "\t"); cat("\n")
  if (!is.null(m)) for (l in levels(m)) cat(paste0(row$name, ":", l), sum(m == l), sep = "\t", "\n")
}
"""


def read_exported(path):
    header, points = {}, []
    with open(path, encoding="utf-8") as stream:
        for line in stream:
            fields = line.rstrip("\n").split("\t")
            if line.startswith("# "):
                header[fields[0][2:]] = fields[1:]
            elif fields != ["x", "y"]:
                points.append((float(fields[0]), float(fields[1])))
    return header, points


def file_of(folder, name):
    return os.path.join(folder, name.replace(":", "-") + ".points")


def check_against_r(tools, folder, failures):
    rows = {row["name"]: row for row in read_list(tools)}
    for line in r_output(TRUTH % os.path.join(tools, "datasets.tsv")).splitlines():
        fields = line.strip().split("\t")
        name, count = fields[0], int(fields[1])
        header, points = read_exported(file_of(folder, name))
        if len(points) != count or int(header["points"][0]) != count:
            failures.append(f"{name}: {len(points)} points exported, R holds {count}")
        if name in rows and int(rows[name]["points"]) != count:
            failures.append(f"{name}: the list says {rows[name]['points']} points, R holds {count}")
        if len(fields) == 2:
            continue  # a subset: its count is all R's summary gives
        first, last, window = [float(v) for v in fields[2:4]], [float(v) for v in fields[4:6]], fields[6:10]
        if rows[name]["projection"] == "none":
            if [list(points[0]), list(points[-1])] != [first, last]:
                failures.append(f"{name}: ends {points[0]}, {points[-1]}; R's are {first}, {last}")
            if [float(v) for v in header["window"]] != [float(v) for v in window]:
                failures.append(f"{name}: window {header['window']}, R's is {window}")
        else:
            check_projected(name, rows[name]["projection"], header, (points[0], first), (points[-1], last), failures=failures)


def check_projected(name, projection, header, *pairs, failures):
    for (x, y), (longitude, latitude) in pairs:
        if projection == "sinusoidal":
            # x = R (lambda) cos(phi), y = R phi, about Greenwich.
            expected = (EARTH_RADIUS_KM * math.radians(longitude) * math.cos(math.radians(latitude)),
                        EARTH_RADIUS_KM * math.radians(latitude))
            if max(abs(x - expected[0]), abs(y - expected[1])) > 1e-9:
                failures.append(f"{name}: ({longitude}, {latitude}) projected to ({x}, {y}), not {expected}")
        else:
            # An azimuthal equal-area projection puts a point at angular distance
            # c from its centre 2 R sin(c / 2) away from the centre's image.
            text = header["projection"][0]
            centre_long = float(text.split("longitude ")[1].split(",")[0])
            centre_lat = float(text.split("latitude ")[1].split(" ")[0])
            c = angular_distance(centre_long, centre_lat, longitude, latitude)
            if abs(math.hypot(x, y) - 2 * EARTH_RADIUS_KM * math.sin(c / 2)) > 1e-9:
                failures.append(f"{name}: ({longitude}, {latitude}) lies {math.hypot(x, y)} km from the centre")


def angular_distance(long1, lat1, long2, lat2):
    p1, p2, dl = math.radians(lat1), math.radians(lat2), math.radians(long2 - long1)
    return 2 * math.asin(math.sqrt(math.sin((p2 - p1) / 2) ** 2 + math.cos(p1) * math.cos(p2) * math.sin(dl / 2) ** 2))


# The exporter's projections at points whose images follow from the projections'
# definitions: the centre, the equator and the poles.
PROJECTION_CASES = [
    ("ProjectSinusoidal(180, 0)", (math.pi * EARTH_RADIUS_KM, 0)),
    ("ProjectSinusoidal(-45, 90)", (0, math.pi / 2 * EARTH_RADIUS_KM)),
    ("ProjectSinusoidal(90, -60)", (math.pi / 4 * EARTH_RADIUS_KM, -math.pi / 3 * EARTH_RADIUS_KM)),
    ("ProjectLaea(10, 20, 10, 20)", (0, 0)),
    ("ProjectLaea(90, 0, 0, 0)", (math.sqrt(2) * EARTH_RADIUS_KM, 0)),
    ("ProjectLaea(123, 90, 0, 0)", (0, math.sqrt(2) * EARTH_RADIUS_KM)),
    ("ProjectLaea(0, 0, 0, 90)", (0, -math.sqrt(2) * EARTH_RADIUS_KM)),
    ("ProjectLaea(-60, 0, 0, 0)", (-2 * EARTH_RADIUS_KM * math.sin(math.pi / 6), 0)),
]


def check_projections(tools, failures):
    calls = [f'p <- {call}; cat(sprintf("%.17g", c(p$x, p$y)), "\\n")' for call, _ in PROJECTION_CASES]
    calls.append('cat(sprintf("%.17g", SphericalCentre(c(0, 30), c(0, 40))), "\\n")')
    lines = r_output(f'source("{os.path.join(tools, "datasets.R")}")\n' + "\n".join(calls)).splitlines()
    for (call, expected), line in zip(PROJECTION_CASES, lines):
        got = [float(v) for v in line.split()]
        if max(abs(g - e) for g, e in zip(got, expected)) > 1e-9:
            failures.append(f"{call} is {got}, not {expected}")
    # The centre of two points lies on the great circle between them, halfway.
    centre = [float(v) for v in lines[-1].split()]
    half = angular_distance(0, 0, 30, 40) / 2
    if max(abs(angular_distance(0, 0, *centre) - half), abs(angular_distance(30, 40, *centre) - half)) > 1e-12:
        failures.append(f"the centre of (0, 0) and (30, 40) is {centre}, not halfway between them")


def run_cli(cli, folder, *arguments):
    return subprocess.run([cli, "--data-dir", folder, *arguments], capture_output=True, text=True)


def check_studies(cli, folder, scratch, failures):
    listing = run_cli(cli, folder, "--list-datasets").stdout.splitlines()
    unexported = [line for line in listing[1:] if not line.startswith("#") and not line.endswith("\tyes")]
    if unexported or not any(line.startswith("lansing:hickory\t703\t") for line in listing):
        failures.append("--list-datasets after the export:\n" + "\n".join(listing))
    for name, objects, window in [("bei", 500, (100, 50)), ("world.cities", 2000, (100, 50)), ("lansing:hickory", 703, (100, 100))]:
        scene = os.path.join(scratch, name + ".scene")
        result = run_cli(cli, folder, "--dataset", name, "--objects", str(objects), "--trials", "3", "--seed", "5",
                         "--seed-step", "1", "--format", "table", "--scene", scene)
        rows = list(csv.reader(result.stdout.splitlines(), delimiter="\t"))
        if result.returncode != 0 or len(rows) != 4 or any(row[3] != str(objects) for row in rows[1:]):
            failures.append(f"--dataset {name}: exit {result.returncode}, {len(rows)} lines; {result.stderr}")
            continue
        _, points = read_exported(scene)
        if len(points) != objects or not all(0 <= x <= window[0] and 0 <= y <= window[1] for x, y in points):
            failures.append(f"--dataset {name}: {len(points)} objects, not {objects} inside {window}")


def main():
    tools, cli = sys.argv[1], sys.argv[2]
    if not r_is_ready():
        print("skipped: Rscript, r-cran-spatstat.data or r-cran-maps is not installed (tools/datasets.sh installs them)")
        return SKIPPED
    failures = []
    with tempfile.TemporaryDirectory() as scratch:
        folder = os.path.join(scratch, "data")
        # The exporter as tools/datasets.sh runs it, without its package check: a test installs nothing.
        subprocess.run(["Rscript", "--vanilla", os.path.join(tools, "datasets.R"), os.path.join(tools, "datasets.tsv"), folder],
                       check=True, capture_output=True)
        check_against_r(tools, folder, failures)
        check_projections(tools, failures)
        check_studies(cli, folder, scratch, failures)
    print("\n".join(failures) or "every exported set matches R")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
