#!/usr/bin/python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Prints what a screen reader reads of a running Velloran: its accessibility tree on the
AT-SPI bus, one object a line, as role, "name", [states] and (actions).

Velloran publishes its tree when assistive technology asks for it, or always with
QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 in its environment. This script and the program must
share a session bus. Needs pyatspi, which the distribution installs for its own python3
(Debian: python3-pyatspi).

  scripts/accessibility-tree.py                       # the tree as it is now
  scripts/accessibility-tree.py --press "Connect your Spotify account" --wait-for Shelf
  scripts/accessibility-tree.py --press Crates --press "Pull it out" --wait-for "Put it back"

Each --press runs the press action of the first object shown with that name, in order,
waiting for it to appear; --wait-for waits for an object with that name before printing.
"""

import argparse
import sys
import time

try:
    import pyatspi
except ImportError:
    sys.exit("accessibility-tree: pyatspi is missing (Debian: apt install python3-pyatspi)")

# The states a screen reader speaks or a user acts on; the others (enabled, visible, ...) are
# the usual case and shown only by their absence.
SPOKEN = [
    ("focused", pyatspi.STATE_FOCUSED),
    ("focusable", pyatspi.STATE_FOCUSABLE),
    ("checked", pyatspi.STATE_CHECKED),
    ("selected", pyatspi.STATE_SELECTED),
    ("pressed", pyatspi.STATE_PRESSED),
    ("default", pyatspi.STATE_IS_DEFAULT),
    ("modal", pyatspi.STATE_MODAL),
]


def find_application(name, timeout):
    deadline = time.monotonic() + timeout
    while True:
        desktop = pyatspi.Registry.getDesktop(0)
        for app in desktop:
            if app is not None and app.name and app.name.lower() == name.lower():
                return app
        if time.monotonic() > deadline:
            names = [app.name for app in desktop if app is not None]
            sys.exit(f"accessibility-tree: no application named {name!r} on the bus (found: {names})")
        time.sleep(0.5)


def states_of(accessible):
    state = accessible.getState()
    words = [word for word, bit in SPOKEN if state.contains(bit)]
    if not state.contains(pyatspi.STATE_ENABLED):
        words.append("disabled")
    if not state.contains(pyatspi.STATE_SHOWING):
        words.append("not showing")
    return words


def actions_of(accessible):
    try:
        action = accessible.queryAction()
    except NotImplementedError:
        return []
    return [action.getName(i) for i in range(action.nActions)]


def is_shown(accessible):
    state = accessible.getState()
    return state.contains(pyatspi.STATE_SHOWING) or accessible.getRole() == pyatspi.ROLE_APPLICATION


def walk(accessible, depth, include_hidden):
    """Yields (depth, accessible) for the object and everything under it that shows."""
    yield depth, accessible
    for child in accessible:
        if child is None:
            continue
        if not include_hidden and not is_shown(child):
            continue
        yield from walk(child, depth + 1, include_hidden)


def describe(accessible):
    line = accessible.getRoleName()
    line += f' "{accessible.name}"' if accessible.name else ' ""'
    states = states_of(accessible)
    if states:
        line += " [" + ", ".join(states) + "]"
    actions = actions_of(accessible)
    if actions:
        line += " (" + ", ".join(actions) + ")"
    return line


def find_named(app, name):
    for _, accessible in walk(app, 0, False):
        if accessible.name == name and accessible.getState().contains(pyatspi.STATE_SHOWING):
            return accessible
    return None


def wait_for(app, name, timeout):
    deadline = time.monotonic() + timeout
    while time.monotonic() < deadline:
        found = find_named(app, name)
        if found is not None:
            return found
        time.sleep(0.5)
    sys.exit(f"accessibility-tree: nothing named {name!r} showed within {timeout:g} s")


def press(app, name, timeout):
    target = wait_for(app, name, timeout)
    action = target.queryAction()
    for i in range(action.nActions):
        if action.getName(i) in ("press", "click", "Press"):
            action.doAction(i)
            return
    sys.exit(f"accessibility-tree: {name!r} has no press action")


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--app", default="velloran", help="the application's name on the bus (velloran)")
    parser.add_argument("--timeout", type=float, default=30, help="seconds to wait for the program or a name")
    parser.add_argument("--press", action="append", default=[], metavar="NAME",
                        help="press the object with this name first (repeatable, in order)")
    parser.add_argument("--wait-for", metavar="NAME", help="wait until an object with this name shows")
    parser.add_argument("--settle", type=float, default=1.0, help="seconds to let the program settle after a press")
    parser.add_argument("--all", action="store_true", help="include the objects that are not showing")
    args = parser.parse_args()

    app = find_application(args.app, args.timeout)
    for name in args.press:
        press(app, name, args.timeout)
        time.sleep(args.settle)
    if args.wait_for:
        wait_for(app, args.wait_for, args.timeout)
        time.sleep(args.settle)
    for depth, accessible in walk(app, 0, args.all):
        print("  " * depth + describe(accessible))


if __name__ == "__main__":
    main()
