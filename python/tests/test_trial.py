"""A trial's arrays: their shapes and types, and their contents against
independent readings (a BMP decoder, numpy's distances, the polygon area)."""
import os

import numpy as np
import pytest
from PIL import Image

import talvenor


@pytest.fixture(scope="module")
def trial():
    return talvenor.trial(seed=7, objects=200, radius=5)


def test_arrays_have_their_documented_shapes_and_types(trial):
    region, track = trial.region(), trial.track("line", length=40)
    cases = [
        (trial.objects, (200, 2), np.float64),
        (trial.safe, (361,), np.float64),
        (trial.exact.distance, (361,), np.float64),
        (trial.exact.object, (361,), np.int64),
        (trial.map(), (500, 500, 3), np.uint8),
        (trial.chart(), (153, 369, 3), np.uint8),
        (track.vertices, (len(track.travel), 2), np.float64),
    ]
    for array, shape, dtype in cases:
        assert array.shape == shape and array.dtype == dtype
    assert trial.answer.dtype == np.int64 and region.guards.dtype == np.int64
    assert all(line.ndim == 2 and line.shape[1] == 2 and line.dtype == np.float64 for line in region.polylines)
    assert set(track.contacts) == {"exact", "circle", "star", "periodic"}
    assert all(contacts.shape[1] == 3 for contacts in track.contacts.values())
    assert list(track.events.columns) == ["travel", "object", "enters"]
    assert track.travel[0] == 0 and track.travel[-1] == 40


def test_answer_is_the_objects_within_the_radius(trial):
    distance = np.hypot(*(trial.objects - trial.query).T)
    assert trial.answer.tolist() == np.flatnonzero(distance < trial.radius).tolist()


def test_row_is_the_command_lines(cli, trial):
    assert cli.run("--seed", 7, "--objects", 200, "--radius", 5).stdout == trial.row + "\n"


@pytest.mark.parametrize("picture", ["map", "chart"])
def test_pictures_are_the_command_lines_bitmaps(cli, tmp_path, picture):
    cli.run("--seed", 7, "--objects", 200, "--radius", 5, f"--{picture}", "picture.bmp", cwd=tmp_path)
    decoded = np.asarray(Image.open(tmp_path / "picture.bmp").convert("RGB"))
    trial = talvenor.trial(seed=7, objects=200, radius=5)
    assert np.array_equal(getattr(trial, picture)(), decoded)


def test_polylines_enclose_the_region_area():
    trial = talvenor.trial(seed=4, objects=60, radius=12)
    region = trial.region(step=0.01)

    def shoelace(line):
        x, y = line.T
        return 0.5 * np.sum(x * np.roll(y, -1) - np.roll(x, -1) * y)

    # Holes run clockwise, so the signed sum is the region's area; chords of
    # 0.01 on circles of radius 12 cut off under 1e-5 of it.
    assert sum(map(shoelace, region.polylines)) == pytest.approx(region.area, rel=1e-5)
    assert 0 < region.clearance <= trial.safe.min() + 0.1


def test_the_same_seed_gives_the_same_trial():
    first, second = talvenor.trial(seed=99, objects=30), talvenor.trial(seed=99, objects=30)
    assert np.array_equal(first.objects, second.objects) and first.query == second.query


def test_a_knn_trials_region_is_the_command_lines_cell(cli, tmp_path):
    cli.run("--knn", 3, "--objects", 40, "--seed", 12, "--region", "region.tsv", cwd=tmp_path)
    header, line = (tmp_path / "region.tsv").read_text().splitlines()
    expected = dict(zip(header.split("\t"), line.split("\t")))
    region = talvenor.trial(seed=12, objects=40, knn=3).region(step=0.01)
    assert region.area == float(expected["area"]) and region.holes == 0
    assert ",".join(map(str, region.guards)) == expected["guard_objects"]
    x, y = np.concatenate(region.polylines).T  # one convex loop
    assert 0.5 * np.sum(x * np.roll(y, -1) - np.roll(x, -1) * y) == pytest.approx(region.area, rel=1e-5)


def test_a_dataset_is_found_where_the_command_line_finds_it(cli, tmp_path, monkeypatch):
    # A stand-in for an exported set: three points in a 10 x 5 window.
    (tmp_path / "bei.points").write_text("# window\t0\t10\t0\t5\nx\ty\n1\t1\n9\t4\n5\t2.5\n")
    monkeypatch.setenv("TALVENOR_DATA", str(tmp_path))
    trial = talvenor.trial(seed=3, dataset="bei", radius=20)
    # Fitted by the window: its longer side spans 0 to 100.
    assert trial.objects.tolist() == [[10, 10], [90, 40], [50, 25]]
    assert trial.row + "\n" == cli.run("--seed", 3, "--dataset", "bei", "--radius", 20).stdout
    # Without it the module looks beside itself, as talvenor-cli does: in the build's data/.
    monkeypatch.delenv("TALVENOR_DATA")
    build = os.path.dirname(os.path.dirname(os.path.dirname(talvenor.__file__)))
    assert talvenor._default_data_dir() == os.path.join(build, "data")
