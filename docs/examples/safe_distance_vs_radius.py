"""Mean and median safe distance against the query radius: 200 objects,
1000 trials per radius (the README's first study, from Python).

    PYTHONPATH=build/python /usr/bin/python3 docs/examples/safe_distance_vs_radius.py [TRIALS]
"""
import sys

import matplotlib

matplotlib.use("Agg")
import matplotlib.pyplot as plt  # noqa: E402
import pandas as pd  # noqa: E402

import talvenor  # noqa: E402

trials = int(sys.argv[1]) if len(sys.argv) > 1 else 1000
rows = []
for radius in [1, 2, 5, 10, 20]:
    stats = talvenor.study(trials=trials, seed=1, seed_step=1, objects=200, radius=radius, stats=True).stats
    every = stats[stats.direction == "all"].iloc[0]  # over all directions of all trials
    rows.append(dict(radius=radius, mean=every["mean"], sd=every["sd"], median=every["median"]))
table = pd.DataFrame(rows)
print(table.to_string(index=False))

ax = table.plot(x="radius", y=["mean", "median"], marker="o", logx=True)
ax.set_ylabel("safe distance")
ax.set_title(f"200 objects, {trials} trials per radius")
plt.savefig("safe-distance-vs-radius.png", dpi=100)
