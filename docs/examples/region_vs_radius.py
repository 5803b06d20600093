"""Mean exact area, star area and clearance of the safe region against the
radius: 200 objects, 1000 trials per radius (the README's region study).

    PYTHONPATH=build/python /usr/bin/python3 docs/examples/region_vs_radius.py [TRIALS]
"""
import sys

import matplotlib

matplotlib.use("Agg")
import matplotlib.pyplot as plt  # noqa: E402
import pandas as pd  # noqa: E402

import talvenor  # noqa: E402
import talvenor.plot  # noqa: E402

trials = int(sys.argv[1]) if len(sys.argv) > 1 else 1000
regions = []
for radius in [0.5, 1, 2, 3, 5, 7, 10, 15, 20, 30]:
    study = talvenor.study(trials=trials, seed=1, seed_step=1, objects=200, radius=radius, region=True)
    regions.append(study.region.assign(radius=radius))
region = pd.concat(regions)
means = region.groupby("radius")[["area", "star_area", "clearance", "holes", "guards"]].mean()
means["star / exact"] = means.star_area / means.area
print(means.round(3).to_string())

fig, ax = plt.subplots()
long = region.melt(id_vars="radius", value_vars=["area", "star_area"], var_name="measure", value_name="value")
talvenor.plot.summary(long, x="radius", y="value", by="measure", ax=ax)
ax.set(xscale="log", yscale="log", ylabel="mean area", title=f"200 objects, {trials} trials per radius")
fig.savefig("region-vs-radius.png", dpi=100)
