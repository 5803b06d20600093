"""The k-nearest-neighbour query against the range query of the same mean
answer size, on the same objects and waypoint paths (the same seeds): exact
contacts and objects sent per unit of travel, for K = 1, 2, 5, 10, 20 at 1000
objects (the worked study of docs/knn.md).

    PYTHONPATH=build/python /usr/bin/python3 docs/examples/knn_vs_range.py [TRIALS]
"""
import math
import sys

import matplotlib

matplotlib.use("Agg")
import matplotlib.pyplot as plt  # noqa: E402
import pandas as pd  # noqa: E402

import talvenor  # noqa: E402

trials = int(sys.argv[1]) if len(sys.argv) > 1 else 200
common = dict(trials=trials, seed=1, seed_step=1, objects=1000)


def radius_holding(k):
    """The radius whose mean start answer holds k objects, by scaling the disc of k at the density."""
    radius = math.sqrt(k / (math.pi * 0.1))
    for _ in range(3):
        radius *= math.sqrt(k / talvenor.study(radius=radius, **common).table.start_answer.mean())
    return radius


def exact_client(query):
    moves = talvenor.study(track="waypoint", moves=True, **common, **query).moves
    exact = moves[moves.strategy == "exact"]
    return exact.contacts_per_unit.mean(), (exact.objects_sent / exact.length).mean()


rows = []
for k in [1, 2, 5, 10, 20]:
    for query, settings in [("kNN", dict(knn=k)), ("range", dict(radius=radius_holding(k)))]:
        contacts, sent = exact_client(settings)
        rows.append(dict(K=k, query=query, contacts_per_unit=contacts, objects_sent_per_unit=sent))
table = pd.DataFrame(rows)
print(table.pivot(index="K", columns="query").round(3).to_string())

fig, axes = plt.subplots(1, 2, figsize=(10, 4))
for ax, measure in zip(axes, ["contacts_per_unit", "objects_sent_per_unit"]):
    for query, part in table.groupby("query"):
        ax.plot(part.K, part[measure], marker="o", label=query)
    ax.set(xscale="log", yscale="log", xlabel="K (range: the radius holding K on average)", ylabel=measure)
    ax.legend()
fig.suptitle(f"The exact client, 1000 objects, {trials} waypoint paths of length 100")
fig.tight_layout()
fig.savefig("knn-vs-range.png", dpi=100)
