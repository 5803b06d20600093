"""A study runs with the interpreter's lock released, and stops when asked:
by an event, or by Ctrl-C between trials."""
import _thread
import sys
import threading

import pytest

import talvenor

# So many trials that a study ends only when it is stopped.
ENDLESS = dict(trials=2_000_000_000, seed=1, seed_step=1, objects=20, radius=10, threads=1)


class StopWhenSet:
    """A stop event that tells when its study first asks it."""

    def __init__(self):
        self.asked, self.stop = threading.Event(), threading.Event()

    def is_set(self):
        self.asked.set()
        return self.stop.is_set()


@pytest.fixture
def no_forced_switches():
    # The interpreter then hands its lock to another thread only when the
    # holder blocks or releases it: a study that kept the lock would keep
    # every other thread waiting, whatever it calls back.
    interval = sys.getswitchinterval()
    sys.setswitchinterval(1000)
    yield
    sys.setswitchinterval(interval)


def test_another_study_runs_while_one_is_under_way(no_forced_switches):
    stop = StopWhenSet()
    outcome = {}
    endless = threading.Thread(target=lambda: outcome.update(study=talvenor.study(**ENDLESS, stop=stop)))
    endless.start()
    try:
        stop.asked.wait()  # the endless study runs its trials
        other = talvenor.study(trials=200, seed=5, objects=50, threads=2)
        assert endless.is_alive() and "study" not in outcome
    finally:
        stop.stop.set()
        endless.join()
    assert other.completed == 200
    stopped = outcome["study"]
    assert 0 < stopped.completed < ENDLESS["trials"]
    assert stopped.table.trial.tolist() == list(range(stopped.completed))


class InterruptWhenAsked:
    """A stop event that presses Ctrl-C the first time it is asked."""

    def is_set(self):
        _thread.interrupt_main()
        return False


def test_ctrl_c_stops_a_study_between_trials():
    with pytest.raises(KeyboardInterrupt):
        talvenor.study(**ENDLESS, stop=InterruptWhenAsked())
