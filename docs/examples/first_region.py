"""A first region plot: one trial's scene with its exact safe region.

    PYTHONPATH=build/python /usr/bin/python3 docs/examples/first_region.py
"""
import matplotlib

matplotlib.use("Agg")
import talvenor  # noqa: E402
import talvenor.plot  # noqa: E402

trial = talvenor.trial(seed=7, objects=200, radius=5)
ax = talvenor.plot.scene(trial, track=trial.track("waypoint", length=60))
ax.legend(loc="upper left", bbox_to_anchor=(1.02, 1), fontsize="small")
ax.figure.savefig("first-region.png", dpi=120, bbox_inches="tight")
