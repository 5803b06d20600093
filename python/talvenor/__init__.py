"""Talvenor from Python: the simulator's trials and studies as numpy arrays
and pandas tables, bit for bit those of ``talvenor-cli``.

Every keyword option is a ``talvenor-cli`` option: ``seed_step=1`` is
``--seed-step 1``, ``distribution="clusters:6:3"`` is ``--distribution
clusters:6:3``, and the command line's parser reads them, with its defaults
and its messages (a bad value raises ``ValueError`` with the message
``talvenor-cli`` prints). Numbers are written as Python writes them (``0.1``,
``1e-05``); strings are passed as they are, as the window's edit boxes take
them. Numbers always use ``.`` as the decimal point.

>>> import talvenor
>>> t = talvenor.trial(seed=1, objects=5, radius=10)
>>> t.safe[:3]
array([1.2, 1.2, 1.2])
"""

from __future__ import annotations

import io
import json
import numbers
import os
from dataclasses import dataclass
from functools import cached_property
from typing import Any, Callable, Mapping, Optional, Sequence, Union

import numpy as np
import numpy.typing as npt
import pandas as pd

from . import _talvenor

__all__ = ["trial", "study", "experiment", "Trial", "Exact", "Region", "Track", "Study", "StudyError"]

#: The version line of the library the module was built from.
VERSION_LINE: str = _talvenor.version()
__version__: str = VERSION_LINE.split()[1]

# Options other branches of the command line are growing; until the parser
# knows them, asking for one says so instead of calling it a bad value.
_PENDING_OPTIONS = ("query", "knn")

Number = Union[int, float, str]


class StudyError(ValueError):
    """A trial failed and ended the study, as it ends ``talvenor-cli``'s.

    The message is the error's text; ``study`` holds the trials completed
    before it (a :class:`Study`).
    """

    def __init__(self, message: str, study: "Study"):
        super().__init__(message)
        self.study = study


def _option_text(value: Any) -> str:
    if isinstance(value, str):
        return value
    if isinstance(value, os.PathLike):
        return os.fspath(value)
    if isinstance(value, (bool, np.bool_)):
        raise TypeError("a flag takes True or False on its own")
    if isinstance(value, numbers.Integral):
        return str(int(value))
    if isinstance(value, numbers.Real):
        return repr(float(value))  # the shortest text that reads back as the same double
    if isinstance(value, (tuple, list, np.ndarray)):
        return ",".join(_option_text(item) for item in value)
    raise TypeError(f"cannot pass {type(value).__name__} as an option's value")


def _default_data_dir() -> Optional[str]:
    """Where the exported point sets are, as talvenor-cli looks beside itself:
    the build folder's data/ for a module in build/python, else
    <prefix>/share/talvenor/data for one installed in
    <prefix>/lib/python3/dist-packages. None where $TALVENOR_DATA says."""
    if os.environ.get("TALVENOR_DATA"):
        return None
    package = os.path.dirname(os.path.abspath(__file__))
    build = os.path.dirname(os.path.dirname(package))
    if os.path.exists(os.path.join(build, "CMakeCache.txt")):
        return os.path.join(build, "data")
    prefix = os.path.dirname(os.path.dirname(os.path.dirname(build)))
    return os.path.join(prefix, "share", "talvenor", "data")


def _arguments(options: Mapping[str, Any]) -> list[str]:
    """The command line for keyword options: None and False leave an option
    out, True gives a flag (``fit=True``) or asks for a study file by the
    option's name (``exact=True``)."""
    if options.get("dataset") is not None and options.get("data_dir") is None:
        options = {**options, "data_dir": _default_data_dir()}
    arguments = []
    for name, value in options.items():
        if value is None or value is False:
            continue
        option = "--" + name.replace("_", "-")
        if value is True:
            arguments.append(option if _talvenor.is_flag(option) else f"{option}={name}")
        else:
            arguments.append(f"{option}={_option_text(value)}")
    return arguments


def _call(function: Callable[..., Any], options: Mapping[str, Any], *arguments: Any) -> Any:
    try:
        return function(*arguments)
    except ValueError as error:
        for name in _PENDING_OPTIONS:
            option = "--" + name
            if options.get(name) is not None and str(error).startswith(f"unknown option '{option}"):
                raise NotImplementedError(
                    f"{name}= needs the command line's {option} option, which this build of talvenor does not have"
                ) from None
        raise


def _frame(text: str) -> pd.DataFrame:
    # round_trip: full-precision texts read back as the very doubles written.
    return pd.read_csv(io.StringIO(text), sep="\t", float_precision="round_trip",
                       dtype={"guard_objects": str, "counts": str})


@dataclass(frozen=True)
class Exact:
    """The exact boundary of the safe region along each of the 361 rays."""

    distance: np.ndarray  #: (361,) float64: travel to the first circle crossed, at most 150
    object: np.ndarray    #: (361,) int64: the object whose circle ends the ray, -1 when capped
    event: np.ndarray     #: (361,) str: "enter", "leave" or "capped"


@dataclass(frozen=True)
class Region:
    """The exact safe region: the positions around the query point with its answer, within 150 of it."""

    area: float
    perimeter: float
    holes: int
    clearance: float        #: radius of the largest disc around the query point inside the region
    star_area: float        #: area of the polygon through the tips of the sampled rays 0 to 359
    guards: np.ndarray      #: (g,) int64, ascending: objects whose circle carries an arc
    arcs: pd.DataFrame      #: one row per arc, loop by loop (the outer boundary first), region on the left
    polylines: list         #: per run of connected arcs, an (k, 2) float64 array of points along it


@dataclass(frozen=True)
class Track:
    """A moving client's path from the query point and the contacts of each kind of safe zone."""

    kind: str
    length: float
    vertices: np.ndarray    #: (k, 2) float64, the first the query point
    travel: np.ndarray      #: (k,) float64, the travel at each vertex
    events: pd.DataFrame    #: every answer change: travel, object, enters
    contacts: dict          #: strategy -> (c, 3) float64 array of travel, x, y
    wrong_length: dict      #: strategy -> length of path on a wrong answer
    moves: pd.DataFrame     #: the trial's lines of ``--moves``


class Trial:
    """One finished trial. Make it with :func:`trial`.

    Arrays are computed when first read and kept; none of them is shared
    with the library, so they may be changed freely.
    """

    def __init__(self, core: "_talvenor.TrialCore"):
        self._core = core

    def __repr__(self) -> str:
        x, y = self.query
        return f"<talvenor.Trial seed={self.seed} objects={len(self.objects)} radius={self.radius!r} query=({x!r}, {y!r})>"

    @property
    def seed(self) -> int:
        """The 32-bit state the random source was seeded with."""
        return self._core.seed

    @property
    def radius(self) -> float:
        """The query radius as the trial read it."""
        return self._core.radius

    @property
    def query(self) -> tuple[float, float]:
        """The query point (x, y)."""
        return self._core.query

    @property
    def row(self) -> str:
        """The result row the window appends: 361 safe distances in "0.00" texts, each followed by a tab."""
        return self._core.row

    @cached_property
    def objects(self) -> np.ndarray:
        """The objects: an (n, 2) float64 array of x and y."""
        return self._core.objects()

    @cached_property
    def answer(self) -> np.ndarray:
        """The indices (int64, ascending) of the objects within the radius of the query point."""
        return self._core.answer()

    @cached_property
    def safe(self) -> np.ndarray:
        """The sampled safe distance of each direction 0 to 360 degrees: (361,) float64."""
        return self._core.safe()

    @cached_property
    def exact(self) -> Exact:
        """The exact distance to the region's boundary along each ray, and the objects that end them."""
        exact = self._core.exact()
        return Exact(exact["distance"], exact["object"], np.array(exact["event"]))

    def region(self, step: float = 0.5) -> Region:
        """The exact safe region.

        Parameters
        ----------
        step : float
            The polylines' largest distance between points along an arc.
        """
        region = self._core.region(float(step))
        return Region(region["area"], region["perimeter"], region["holes"], region["clearance"],
                      region["star_area"], region["guards"], pd.DataFrame(region["arcs"]), region["polylines"])

    def track(self, kind: str = "waypoint", length: Optional[Number] = None, leg: Optional[Number] = None,
              period: Optional[Number] = None, **options: Any) -> Track:
        """The query point travels a path drawn from the trial's random source.

        Parameters
        ----------
        kind : str
            "line", "waypoint" or "walk" (``--track``).
        length, leg, period :
            ``--track-length`` (default 100), a walk's ``--leg`` (default 5)
            and the periodic client's ``--period`` (default 1).
        **options :
            Any other of the command line's track options.

        Returns
        -------
        Track
            The path, the answer changes, the contacts of the exact, circle,
            star and periodic clients, and the trial's ``--moves`` lines.
        """
        named = {"track": kind, "track_length": length, "leg": leg, "period": period, **options}
        track = self._core.track(_arguments(named))
        events = pd.DataFrame(track["events"])
        return Track(track["kind"], track["length"], track["vertices"], track["travel"], events,
                     track["contacts"], track["wrong_length"], _frame(track["moves"]))

    def map(self) -> np.ndarray:
        """The window's 500 x 500 map of the trial, pixel for pixel: (500, 500, 3) uint8 RGB, top row first."""
        return self._core.map()

    def chart(self) -> np.ndarray:
        """The window's distance profile chart: (153, 369, 3) uint8 RGB, top row first."""
        return self._core.chart()

    def listing(self) -> list[str]:
        """The profile listing, a line per direction, as the window shows it."""
        return self._core.listing()


def trial(seed: Optional[Union[int, str]] = None, objects: Optional[Union[int, str]] = None,
          radius: Optional[Number] = None, distribution: Optional[str] = None,
          points: Optional[npt.ArrayLike] = None, query: Optional[tuple[float, float]] = None,
          knn: Optional[int] = None, **options: Any) -> Trial:
    """Runs one trial, as ``talvenor-cli --trials 1`` with the same options.

    Parameters
    ----------
    seed : int or str, optional
        The random seed (``--seed``); None seeds from the clock.
    objects : int or str, optional
        The number of objects (default 10); with ``points``, how many of them
        each trial draws (default: all, in order).
    radius : float or str, optional
        The query radius (default 10).
    distribution : str, optional
        "uniform", "clusters:K:S" or "skewed:A".
    points : array_like, optional
        An (n, 2) array of x and y to take the objects from, as
        ``--objects-file`` takes a file's; ``fit=True`` scales them to the
        data space.
    query : (float, float), optional
        The query point, instead of a random one.
    knn : int, optional
        A k-nearest-neighbour query of k objects instead of a range query.
    **options :
        Any other option of ``talvenor-cli`` (``sweep="reference"``,
        ``objects_file="pts.txt"``, ``fit=True``, ...).

    Returns
    -------
    Trial

    Raises
    ------
    ValueError
        A bad option, or the trial failed; the message is the command line's.
    NotImplementedError
        ``query`` or ``knn`` where this build's command line lacks them.

    Examples
    --------
    >>> t = talvenor.trial(seed=1, objects=200, radius=5)
    >>> t.objects.shape, t.safe.shape
    ((200, 2), (361,))
    """
    named = {"seed": seed, "objects": objects, "radius": radius, "distribution": distribution,
             "query": query, "knn": knn, **options}
    return Trial(_call(_talvenor.run_trial, named, _arguments(named), points))


class Study:
    """The tables of a study. ``table`` always; the others by the names of the
    options that asked for them (``study.exact``, ``study.region``,
    ``study.moves``, ``study.stats``, ...), also as ``study["exact"]``."""

    def __init__(self, result: Mapping[str, Any]):
        self.table: pd.DataFrame = _frame(result["table"])
        self.frames: dict[str, pd.DataFrame] = {name: _frame(text) for name, text in result["files"]}
        if result["stats"] is not None:
            name, text = result["stats"]
            self.frames[name] = _frame(text)
        self.completed: int = result["completed"]

    def __getitem__(self, name: str) -> pd.DataFrame:
        return self.table if name == "table" else self.frames[name]

    def __getattr__(self, name: str) -> pd.DataFrame:
        frames = self.__dict__.get("frames", {})
        if name in frames:
            return frames[name]
        raise AttributeError(f"the study has no table '{name}' (it has: table, {', '.join(frames) or 'no others'})")

    def __repr__(self) -> str:
        return f"<talvenor.Study of {self.completed} trials: table, {', '.join(self.frames)}>"


def study(trials: Union[int, str] = 1, seed: Optional[Union[int, str]] = None,
          seed_step: Optional[int] = None, threads: Optional[int] = None,
          points: Optional[npt.ArrayLike] = None, stop: Any = None, **options: Any) -> Study:
    """Runs a study, as ``talvenor-cli --format table`` with the same options.

    The trials run on the library's worker threads while the interpreter's
    lock is released; other Python threads go on meanwhile. Ctrl-C stops the
    study between trials and raises ``KeyboardInterrupt``.

    Parameters
    ----------
    trials : int
        The number of trials.
    seed, seed_step : int, optional
        Trial k is seeded with ``seed + k * seed_step`` modulo 2**32.
    threads : int, optional
        Worker threads (default: all cores); the numbers are the same for any count.
    points : array_like, optional
        An (n, 2) array to take the objects from, as in :func:`trial`.
    stop : threading.Event, optional
        Once set, no further trial starts; the study returns the trials run.
    **options :
        Any other option of ``talvenor-cli``. The study files come back as
        tables: ``exact=True``, ``stats=True``, ``region=True``,
        ``track="waypoint", moves=True`` (and ``track_path``,
        ``track_events``, ``moves_stats``) give ``study.exact``,
        ``study.stats``, ``study.region``, ``study.moves``, ... with the
        columns of the command line's files.

    Returns
    -------
    Study
        ``table`` with a row per trial: trial, seed, radius, objects,
        query_x, query_y, start_answer, d0 ... d360; and the tables asked for.

    Raises
    ------
    ValueError
        A bad option, with the command line's message.
    StudyError
        A trial failed; its ``study`` holds the trials before it.

    Examples
    --------
    >>> s = talvenor.study(trials=100, seed=1, seed_step=1, objects=200, radius=5, region=True)
    >>> s.region.area.mean()
    """
    named = {"trials": trials, "seed": seed, "seed_step": seed_step, "threads": threads, **options}
    keep_going = None if stop is None else (lambda: not stop.is_set())
    result = _call(_talvenor.run_study, named, _arguments(named), points, keep_going)
    outcome = Study(result)
    if result["error"] is not None:
        raise StudyError(result["error"], outcome)
    return outcome


def _toml_value(value: Any) -> str:
    if isinstance(value, (bool, np.bool_)):
        return "true" if value else "false"
    if isinstance(value, str):
        return json.dumps(value)  # a TOML basic string
    if isinstance(value, numbers.Integral):
        return str(int(value))
    if isinstance(value, numbers.Real):
        return repr(float(value))
    if isinstance(value, (tuple, list)):
        return "[" + ", ".join(_toml_value(item) for item in value) + "]"
    raise TypeError(f"an experiment's {type(value).__name__} value has no TOML form here")


def experiment(path_or_dict: Union[str, os.PathLike, Mapping[str, Any]], threads: Optional[int] = None) -> pd.DataFrame:
    """Runs an experiment and returns its summary table, as ``talvenor-cli
    experiment`` writes ``summary.tsv``.

    Parameters
    ----------
    path_or_dict : path or dict
        An experiment file (TOML), or its keys as a dict of numbers, strings
        and lists: ``{"trials": 100, "seed": 1, "objects": [200],
        "radius": [1, 5], "metrics": ["region"]}``.
    threads : int, optional
        Worker threads (default: all cores).

    Raises
    ------
    ValueError
        The experiment cannot run as written, or a trial failed; the message
        is the command line's.
    """
    if isinstance(path_or_dict, Mapping):
        text = "".join(f"{key} = {_toml_value(value)}\n" for key, value in path_or_dict.items())
        summary = _talvenor.run_experiment(text, False, threads or 0)
    else:
        summary = _talvenor.run_experiment(os.fspath(path_or_dict), True, threads or 0)
    return _frame(summary)
