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
