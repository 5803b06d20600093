"""A study's tables hold the numbers of talvenor-cli's files for the same
options, read field by field from the command line's texts."""
import numpy as np
import pytest

import talvenor

STUDY = dict(seed=40, seed_step=7, trials=6, objects=150, radius=3)
FILES = ["exact", "region", "moves", "track_events"]


def cli_arguments(options):
    arguments = []
    for name, value in options.items():
        arguments += ["--" + name.replace("_", "-"), value]
    return arguments


def field(text):
    """A field as its text reads: an int, a double (exactly), or the text."""
    for kind in (int, float):
        try:
            return kind(text)
        except ValueError:
            pass
    return text


def cli_rows(text):
    lines = text.splitlines()
    return lines[0].split("\t"), [[field(value) for value in line.split("\t")] for line in lines[1:]]


def frame_rows(frame):
    return [[None if value != value else value for value in row] for row in frame.itertuples(index=False)]


def same_rows(frame, text):
    header, rows = cli_rows(text)
    assert list(frame.columns) == header
    expected = [[None if value == "" else value for value in row] for row in rows]
    got = [[field(str(value)) if isinstance(value, str) else value for value in row] for row in frame_rows(frame)]
    assert len(got) == len(expected)
    for mine, theirs in zip(got, expected):
        assert mine == theirs  # doubles compare bit for bit


@pytest.fixture(scope="module")
def cli_study(cli, tmp_path_factory):
    folder = tmp_path_factory.mktemp("study")
    files = []
    for name in FILES:
        files += ["--" + name.replace("_", "-"), f"{name}.tsv"]
    table = cli.run(*cli_arguments(STUDY), "--format", "table", "--threads", "1", "--track", "waypoint",
                    "--stats", "stats.tsv", *files, cwd=folder).stdout
    texts = {name: (folder / f"{name}.tsv").read_text() for name in FILES + ["stats"]}
    return table, texts


def test_tables_are_the_command_lines(cli_study):
    table, texts = cli_study
    study = talvenor.study(**STUDY, threads=3, track="waypoint", stats=True, **{name: True for name in FILES})
    same_rows(study.table, table)
    for name in FILES + ["stats"]:
        same_rows(study[name], texts[name])
    assert study.completed == STUDY["trials"]


def test_a_trial_is_the_study_trial_of_its_seed(cli, tmp_path):
    cli.run("--seed", 12, "--objects", 80, "--radius", 6, "--exact", "e.tsv", "--region", "r.tsv",
            "--track", "walk", "--leg", 3, "--moves", "m.tsv", "--track-path", "p.tsv", cwd=tmp_path)
    trial = talvenor.trial(seed=12, objects=80, radius=6)
    _, exact = cli_rows((tmp_path / "e.tsv").read_text())
    assert trial.safe.tolist() == [row[2] for row in exact]
    assert trial.exact.distance.tolist() == [row[3] for row in exact]
    assert trial.exact.object.tolist() == [-1 if row[4] == "" else row[4] for row in exact]
    assert trial.exact.event.tolist() == [row[5] for row in exact]
    _, (region,) = cli_rows((tmp_path / "r.tsv").read_text())
    mine = trial.region()
    assert [mine.area, mine.perimeter, mine.holes, len(mine.guards), mine.clearance, mine.star_area] == region[1:7]
    assert ",".join(map(str, mine.guards)) == str(region[7])
    track = trial.track("walk", leg=3)
    same_rows(track.moves, (tmp_path / "m.tsv").read_text())
    _, path = cli_rows((tmp_path / "p.tsv").read_text())
    assert track.vertices.tolist() == [row[2:4] for row in path]


def test_points_are_taken_as_a_points_file(cli, tmp_path):
    points = np.random.default_rng(5).uniform(-20, 300, size=(400, 2))
    (tmp_path / "points.txt").write_text("".join(f"{x!r} {y!r}\n" for x, y in points))
    options = dict(seed=3, seed_step=1, trials=4, objects=120, radius=4)
    table = cli.run(*cli_arguments(options), "--objects-file", "points.txt", "--fit", "--format", "table",
                    cwd=tmp_path).stdout
    same_rows(talvenor.study(**options, points=points, fit=True).table, table)
    trial = talvenor.trial(seed=3, objects=120, radius=4, points=points, fit=True)
    assert trial.objects.min() >= 0 and trial.objects.max() <= 100


def test_a_failing_trial_keeps_the_trials_before_it(cli):
    # The radius text fails every trial at the same step; a count of 0 trials runs none.
    with pytest.raises(talvenor.StudyError) as raised:
        talvenor.study(trials=3, seed=1, radius="1e300")
    cli_error = cli.run("--trials", 3, "--seed", 1, "--radius", "1e300", check=False).stderr.strip()
    assert str(raised.value) == cli_error
    assert raised.value.study.completed == 0 and raised.value.study.table.empty


def test_an_experiments_summary_is_the_command_lines(cli, tmp_path):
    grid = {"trials": 5, "seed": 1, "objects": [50], "radius": [2, 5], "metrics": ["region", "safe_distance"]}
    (tmp_path / "grid.toml").write_text('trials = 5\nseed = 1\nobjects = [50]\nradius = [2, 5]\n'
                                       'metrics = ["region", "safe_distance"]\n')
    cli.run("experiment", "grid.toml", "--output-dir", "out", cwd=tmp_path)
    expected = (tmp_path / "out" / "summary.tsv").read_text()
    same_rows(talvenor.experiment(grid, threads=2), expected)
    same_rows(talvenor.experiment(tmp_path / "grid.toml"), expected)
