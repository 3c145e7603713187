#!/usr/bin/python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Reads the program's accessibility tree over AT-SPI, as a screen reader does.

Usage: accessibility.py PID [--dump]
Exits 1 and names each control that has no name or no role, or when the
named controls a screen reader needs are missing. --dump prints the tree.
"""
import sys
import time

import pyatspi

# Roles of containers, which a screen reader passes through without reading.
CONTAINERS = {
    pyatspi.ROLE_APPLICATION, pyatspi.ROLE_FRAME, pyatspi.ROLE_FILLER, pyatspi.ROLE_PANEL,
    pyatspi.ROLE_MENU_BAR, pyatspi.ROLE_SCROLL_PANE, pyatspi.ROLE_VIEWPORT,
}
NO_ROLE = {pyatspi.ROLE_INVALID, pyatspi.ROLE_UNKNOWN}


def find_application(pid, seconds=15):
    deadline = time.monotonic() + seconds
    while time.monotonic() < deadline:
        desktop = pyatspi.Registry.getDesktop(0)
        for app in desktop:
            try:
                if app is not None and app.get_process_id() == pid and app.childCount > 0:
                    return app
            except Exception:
                pass
        time.sleep(0.2)
    return None


def walk(node, depth=0):
    yield node, depth
    for index in range(node.childCount):
        child = node.getChildAtIndex(index)
        if child is not None:
            yield from walk(child, depth + 1)


def main():
    pid = int(sys.argv[1])
    dump = "--dump" in sys.argv[2:]
    app = find_application(pid)
    if app is None:
        print("FAIL: the program is not on the accessibility bus", file=sys.stderr)
        return 1
    problems = []
    names = {}
    for node, depth in walk(app):
        role = node.getRole()
        name = node.name or ""
        description = node.description or ""
        if dump:
            print("%s%s %r %r" % ("  " * depth, node.getRoleName(), name, description))
        # A line of text out of sight (a progress line not shown) is not read.
        if role == pyatspi.ROLE_LABEL and not node.getState().contains(pyatspi.STATE_SHOWING):
            continue
        if role in NO_ROLE:
            problems.append("no role: %r" % name)
        elif role not in CONTAINERS and not name.strip():
            problems.append("no name: a %s (%r)" % (node.getRoleName(), description))
        names.setdefault(name, []).append((node.getRoleName(), description))
    # What a screen reader must find by name.
    wanted = ["Créneau 07:00", "Créneau 12:30", "Créneau 19:30", "Notes du jour", "Jour suivant",
              "Jour précédent", "Effacer", "Aide"]
    for name in wanted:
        if name not in names:
            problems.append("nothing named %r" % name)
    for problem in problems:
        print("FAIL: " + problem, file=sys.stderr)
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
