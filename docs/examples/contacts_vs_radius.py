"""Server contacts per unit of travel and wrong fraction of each moving
client against the radius: 200 objects, 1000 waypoint paths of length 100
per radius (the README's moving-clients study).

    PYTHONPATH=build/python /usr/bin/python3 docs/examples/contacts_vs_radius.py [TRIALS]
"""
import sys

import matplotlib

matplotlib.use("Agg")
import matplotlib.pyplot as plt  # noqa: E402
import pandas as pd  # noqa: E402

import talvenor  # noqa: E402
import talvenor.plot  # noqa: E402

trials = int(sys.argv[1]) if len(sys.argv) > 1 else 1000
moves = []
for radius in [0.5, 1, 2, 5, 10, 20]:
    study = talvenor.study(trials=trials, seed=1, seed_step=1, objects=200, radius=radius,
                           track="waypoint", moves=True)
    moves.append(study.moves.assign(radius=radius))
moves = pd.concat(moves)
print(moves.pivot_table(index="radius", columns="strategy", values="contacts_per_unit").round(3).to_string())
print(moves.pivot_table(index="radius", columns="strategy", values="wrong_fraction").round(4).to_string())

fig, ax = plt.subplots()
talvenor.plot.summary(moves, x="radius", y="contacts_per_unit", by="strategy", ax=ax)
ax.set(xscale="log", yscale="log", title=f"200 objects, {trials} waypoint paths of length 100")
fig.savefig("contacts-vs-radius.png", dpi=100)
