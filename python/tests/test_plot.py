"""The figures render on the Agg backend and come back as Axes."""
import io

import matplotlib

matplotlib.use("Agg")
import matplotlib.pyplot as plt  # noqa: E402
import pandas as pd  # noqa: E402

import talvenor  # noqa: E402
import talvenor.plot  # noqa: E402


def rendered(ax):
    buffer = io.BytesIO()
    ax.figure.savefig(buffer, format="png")
    plt.close(ax.figure)
    return buffer.getvalue().startswith(b"\x89PNG")


def test_scene_draws_the_trial_with_its_region_and_track():
    trial = talvenor.trial(seed=7, objects=100, radius=6)
    ax = talvenor.plot.scene(trial, track=trial.track("waypoint", length=30))
    labels = [text.get_text() for text in ax.legend().get_texts()]
    assert any(label.startswith("safe region") for label in labels) and "waypoint track" in labels
    assert ax.get_xlim() == (0, 100) and rendered(ax)


def test_summary_draws_a_line_per_group():
    tables = [talvenor.study(trials=20, seed=1, seed_step=1, objects=objects, radius=radius, region=True).region
              .assign(radius=radius, objects=objects) for objects in (50, 100) for radius in (2, 8)]
    fig, ax = plt.subplots()
    assert talvenor.plot.summary(pd.concat(tables), x="radius", y="area", by="objects", ax=ax) is ax
    assert len(ax.get_lines()) >= 2 and rendered(ax)
