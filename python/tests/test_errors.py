"""Bad inputs raise the command line's messages; nothing crashes."""
import numpy as np
import pytest

import talvenor

# Options the command line rejects before a study, beside the same options
# for talvenor-cli: usage errors and conversion errors, with its messages.
BAD_OPTIONS = [
    (dict(radius="abc"), ["--radius", "abc"]),
    (dict(trials="x"), ["--trials", "x"]),
    (dict(seed=None, seed_step=3), ["--seed-step", "3"]),
    (dict(threads=0), ["--threads", "0"]),
    (dict(sweep="slow"), ["--sweep", "slow"]),
    (dict(distribution="clusters:0:1"), ["--distribution", "clusters:0:1"]),
    (dict(track="circle"), ["--track", "circle"]),
    (dict(moves=True), ["--moves", "moves"]),
    (dict(fit=True), ["--fit"]),
    (dict(objects_file="/nonexistent/points.txt"), ["--objects-file", "/nonexistent/points.txt"]),
    (dict(bogus=1), ["--bogus=1"]),
]


@pytest.mark.parametrize("options, arguments", BAD_OPTIONS, ids=[arguments[0] for _, arguments in BAD_OPTIONS])
def test_bad_options_raise_the_command_lines_message(cli, options, arguments):
    with pytest.raises(ValueError) as raised:
        talvenor.study(**{"seed": 1, **options})
    seed = [] if "seed" in options else ["--seed", "1"]
    first_line = cli.run(*seed, *arguments, check=False).stderr.splitlines()[0]
    assert str(raised.value) == first_line.removeprefix("talvenor-cli: ")


@pytest.mark.parametrize("points, message", [
    (np.zeros((3, 3)), "points must be an (n, 2) array of x and y"),
    (np.zeros((0, 2)), '"points" holds no points.'),
    (np.array([[1.0, np.nan]]), '"points": point 0 is not finite.'),
])
def test_bad_points_raise(points, message):
    with pytest.raises(ValueError, match=None) as raised:
        talvenor.trial(seed=1, points=points)
    assert str(raised.value) == message


def test_what_a_trial_cannot_take_raises():
    cases = [
        (dict(radius="1e300"), ValueError, "Invalid floating point operation."),
        (dict(exact=True), ValueError, "belong to a study"),
        (dict(map=True), ValueError, "a Trial holds them"),
        (dict(track="line"), ValueError, "Trial.track()"),
    ]
    for options, error, text in cases:
        with pytest.raises(error) as raised:
            talvenor.trial(seed=1, **options)
        assert text in str(raised.value)
    with pytest.raises(ValueError, match="--period needs a positive number"):
        talvenor.trial(seed=1).track("line", period=-1)
    with pytest.raises(TypeError):
        talvenor.trial(seed=1, radius=object())


def test_query_and_knn_are_the_command_lines():
    assert talvenor.trial(seed=1, objects=50, query=(40.5, 60.25)).query == (40.5, 60.25)
    assert len(talvenor.trial(seed=1, objects=50, knn=3).answer) == 3
    with pytest.raises(ValueError, match="unknown key 'bogus'"):
        talvenor.experiment({"trials": 1, "bogus": 1})


# Inputs beyond the exact computations' range: refused with the command line's message.
FAR_CIRCLE = np.array([[1e15 + 60, 50.0]])
REFUSED_RANGES = [
    (dict(points=FAR_CIRCLE, query=(50, 50), radius=1e15), "region",
     "the exact safe region is computed for circles of radius from 1e-10 to 10000 that reach within 150 of the query point; "
     "object 0's circle of radius 1e+15 does"),
    (dict(points=np.array([[60.0, 50.0]]), query=(150, 50), radius=1), "track",
     "a moving client's path starts at the query point and stays in the data space, so the query point must lie in it "
     "(0 to 100 in x and y), not at 150, 50"),
]


@pytest.mark.parametrize("options, figure, message", REFUSED_RANGES, ids=[figure for _, figure, _ in REFUSED_RANGES])
def test_inputs_beyond_the_exact_range_are_refused(options, figure, message):
    trial = talvenor.trial(seed=1, **options)
    with pytest.raises(ValueError) as raised:
        trial.region() if figure == "region" else trial.track(kind="line")
    assert str(raised.value) == message
    study_options = dict(region=True) if figure == "region" else dict(track="line", moves=True)
    with pytest.raises(talvenor.StudyError) as failed:
        talvenor.study(trials=2, seed=1, **options, **study_options)
    assert str(failed.value) == message + "."
