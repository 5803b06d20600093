"""A study runs with the interpreter's lock released, and stops when asked:
by an event, or by Ctrl-C between trials."""
import _thread
import threading

import pytest

import talvenor

# So many trials that a study ends only when it is stopped.
ENDLESS = dict(trials=2_000_000_000, seed=1, seed_step=1, objects=20, radius=10, threads=1)


def test_another_study_runs_while_one_is_under_way():
    stop = threading.Event()
    outcome = {}
    endless = threading.Thread(target=lambda: outcome.update(study=talvenor.study(**ENDLESS, stop=stop)))
    endless.start()
    try:
        # Were the lock held for the whole study, this study could not run
        # before the endless one had ended, and that ends only on the event.
        other = talvenor.study(trials=200, seed=5, objects=50, threads=2)
        assert endless.is_alive() and "study" not in outcome
    finally:
        stop.set()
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
