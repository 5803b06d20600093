"""Figures of trials and studies with matplotlib, in data coordinates (y up).

Both functions draw on the Axes given, or on a new figure's, and return it.
"""

from __future__ import annotations

from typing import Optional, Sequence

import numpy as np
import pandas as pd
from matplotlib.axes import Axes
from matplotlib.collections import LineCollection, PatchCollection
from matplotlib.patches import Circle, PathPatch, Rectangle
from matplotlib.path import Path

from . import Region, Track, Trial

# The colours of the command line's region picture, so that both read alike.
REGION_FILL = "#9be39b"
REGION_EDGE = "#137a13"
GUARD_COLOUR = "#e07000"
RAY_COLOUR = "#3060d0"
QUERY_COLOUR = "#d01010"
TRACK_COLOUR = "#2a9d2a"
DATA_SPACE = 100.0


def _axes(ax: Optional[Axes]) -> Axes:
    if ax is not None:
        return ax
    import matplotlib.pyplot as plt

    return plt.figure().add_subplot()


def _region_path(region: Region) -> Optional[Path]:
    # One compound path: holes run the other way round, so they stay open.
    vertices, codes = [], []
    for line in region.polylines:
        if len(line) < 2:
            continue
        vertices.extend(line)
        vertices.append(line[0])
        codes.extend([Path.MOVETO] + [Path.LINETO] * (len(line) - 1) + [Path.CLOSEPOLY])
    return Path(np.asarray(vertices), codes) if vertices else None


def scene(trial: Trial, ax: Optional[Axes] = None, region: bool = True, rays: bool = True,
          track: Optional[Track] = None) -> Axes:
    """A trial's scene: objects and their circles, the query point and its
    circle, the exact safe region filled (holes open) with its guards ringed,
    the sampled rays, and a track with the exact client's contacts.

    Parameters
    ----------
    trial : Trial
    ax : matplotlib Axes, optional
    region, rays : bool
        Draw the exact region and its guards, and the sampled rays.
    track : Track, optional
        A track of the trial (``trial.track(...)``) to draw.

    Returns
    -------
    matplotlib Axes
        Equal aspect, the data space in view: zoom in with ``set_xlim``.
    """
    ax = _axes(ax)
    objects = trial.objects
    qx, qy = trial.query
    ax.add_patch(Rectangle((0, 0), DATA_SPACE, DATA_SPACE, fill=False, edgecolor="black", linewidth=0.8))
    if rays:
        angles = np.radians(np.arange(len(trial.safe)))
        tips = np.column_stack([qx + trial.safe * np.cos(angles), qy + trial.safe * np.sin(angles)])
        segments = [[(qx, qy), tuple(tip)] for tip in tips]
        ax.add_collection(LineCollection(segments, colors=RAY_COLOUR, linewidths=0.4, alpha=0.6, zorder=1))
    if region:  # over the rays, which lie inside it
        exact = trial.region()
        path = _region_path(exact)
        if path is not None:
            ax.add_patch(PathPatch(path, facecolor=REGION_FILL, edgecolor=REGION_EDGE, linewidth=0.8, alpha=0.8, zorder=2,
                                   label=f"safe region, area {exact.area:.4g}"))
        if len(exact.guards):
            guards = objects[exact.guards]
            ax.scatter(guards[:, 0], guards[:, 1], s=40, facecolors="none", edgecolors=GUARD_COLOUR,
                       linewidths=1.2, label=f"guards ({len(exact.guards)})", zorder=4)
    circles = [Circle(tuple(point), trial.radius) for point in objects]
    ax.add_collection(PatchCollection(circles, facecolors="none", edgecolors="grey", linewidths=0.4))
    ax.scatter(objects[:, 0], objects[:, 1], s=6, color="black", label=f"objects ({len(objects)})", zorder=3)
    ax.add_patch(Circle((qx, qy), trial.radius, fill=False, edgecolor=QUERY_COLOUR, linewidth=1))
    ax.scatter([qx], [qy], marker="x", color=QUERY_COLOUR, label="query point", zorder=5)
    if track is not None:
        ax.plot(track.vertices[:, 0], track.vertices[:, 1], color=TRACK_COLOUR, linewidth=1, label=f"{track.kind} track")
        contacts = track.contacts["exact"]
        ax.scatter(contacts[:, 1], contacts[:, 2], s=12, color=GUARD_COLOUR, label="exact contacts", zorder=5)
    ax.set_xlim(0, DATA_SPACE)
    ax.set_ylim(0, DATA_SPACE)
    ax.set_aspect("equal")
    ax.set_xlabel("x")
    ax.set_ylabel("y")
    return ax


def summary(table: pd.DataFrame, x: str, y: str, by: Optional[str] = None, ax: Optional[Axes] = None,
            interval: float = 1.96) -> Axes:
    """A metric against a parameter, one line per value of another, with intervals.

    Parameters
    ----------
    table : DataFrame
        One row per observation (a study's table, region or moves, or several
        concatenated with a column telling them apart).
    x, y : str
        The columns of the axis and of the metric.
    by : str, optional
        A column to draw one line per value of.
    interval : float
        The error bars' half-width in standard errors of the mean (1.96: 95 %).

    Returns
    -------
    matplotlib Axes
    """
    ax = _axes(ax)
    groups: Sequence = table.groupby(by, sort=True) if by is not None else [(None, table)]
    for name, group in groups:
        stats = group.groupby(x, sort=True)[y].agg(["mean", "std", "count"])
        error = interval * stats["std"].fillna(0) / np.sqrt(stats["count"])
        label = None if by is None else f"{by} = {name}"
        ax.errorbar(stats.index, stats["mean"], yerr=error, marker="o", capsize=3, label=label)
    ax.set_xlabel(x)
    ax.set_ylabel(f"mean {y}")
    if by is not None:
        ax.legend()
    return ax
