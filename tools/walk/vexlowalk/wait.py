"""Waiting for a condition: polled until it holds; the deadline only bounds a failure."""

import time


class WalkFailure(Exception):
    """A step of a walk could not be taken; the message says which."""


# A step may wait this long before the walk fails (the machine may be loaded by parallel builds).
STEP_SECONDS = 90


def until(condition, what, seconds=STEP_SECONDS, every=0.1):
    """Returns the first truthy value of `condition()`; raises WalkFailure naming `what` when
    `seconds` pass without one."""
    deadline = time.monotonic() + seconds
    while True:
        value = condition()
        if value:
            return value
        if time.monotonic() > deadline:
            raise WalkFailure(f"no {what} within {seconds} s")
        time.sleep(every)


def held(condition, what, hold=1.0, seconds=STEP_SECONDS, every=0.1):
    """Like `until`, but the condition must hold unbroken for `hold` seconds (a transition over,
    a picture loaded): a screen is pictured once it has come to rest."""
    since = None

    def settled():
        nonlocal since
        value = condition()
        if not value:
            since = None
            return None
        now = time.monotonic()
        if since is None:
            since = now
        return value if now - since >= hold else None

    return until(settled, what, seconds, every)
