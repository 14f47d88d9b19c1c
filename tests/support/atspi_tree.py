#!/usr/bin/python3
"""Reads a running program's windows through the accessibility bus, as a screen reader does.

    atspi_tree.py dump PID                 one line per showing object: role, "name", [states]
    atspi_tree.py find PID ROLE NAME       exit 0 when a showing object has that role and name
    atspi_tree.py state PID ROLE NAME      its states, space-separated
    atspi_tree.py press PID ROLE NAME      does its action (press, toggle or click, else its first)
    atspi_tree.py focus PID ROLE NAME      gives it the keyboard focus, for keys typed next
    atspi_tree.py text PID ROLE NAME       the text it holds, as a screen reader reads it out
    atspi_tree.py hidden PID ROLE NAME     exit 0 when objects of that role and name are on the bus,
                                           none of them showing (hidden ones are searched too)
    atspi_tree.py windows PID              role and "name" of each showing window
    atspi_tree.py focused PID              role and "name" of the object that has the focus
    atspi_tree.py unnamed PID [ROLE...]    the controls a screen reader cannot tell apart: showing
                                           objects without a role of their own or without a name,
                                           other than those of the roles given; exit 1 if any

ROLE is the role's name as the accessibility layer spells it ("push button", "page tab",
"check box"). Only showing objects count, hidden aside: what lies on a hidden panel is nothing a
user meets.
Exit 1: not found (or, for unnamed, some found); 2: bad use; 3: the program is not on the bus.
"""

import sys
import time

import pyatspi

# The states the tests look at, in the order they are printed.
STATES = [
    ("enabled", pyatspi.STATE_ENABLED),
    ("focusable", pyatspi.STATE_FOCUSABLE),
    ("focused", pyatspi.STATE_FOCUSED),
    ("checkable", pyatspi.STATE_CHECKABLE),
    ("checked", pyatspi.STATE_CHECKED),
    ("pressed", pyatspi.STATE_PRESSED),
    ("selected", pyatspi.STATE_SELECTED),
]

# Roles that say nothing about what an object is: a control with one of them is announced as
# "blank" or not at all.
ROLELESS = {"filler", "panel", "unknown", "invalid", "redundant object"}

# Roles whose children are the toolkit's own parts of one control (the line edit inside a spin
# box, the viewport and scroll bars of a text field): a screen reader presents such a control as
# one, so its parts are neither listed nor checked.
COMPOSITE = {"spin button", "combo box", "text", "entry", "password text", "scroll bar", "slider"}

ACTIONS = ("press", "toggle", "click")


class Bad(Exception):
    pass


def application(pid, wait=10.0):
    """The program's root object on the bus; it registers a moment after its window shows."""
    deadline = time.monotonic() + wait
    while True:
        desktop = pyatspi.Registry.getDesktop(0)
        for index in range(desktop.childCount):
            app = desktop.getChildAtIndex(index)
            try:
                if app is not None and app.get_process_id() == pid:
                    return app
            except Exception:  # an application that left the bus meanwhile
                continue
        if time.monotonic() > deadline:
            print(f"process {pid} is not on the accessibility bus", file=sys.stderr)
            sys.exit(3)
        time.sleep(0.2)


def states_of(obj):
    state = obj.getState()
    return [name for name, value in STATES if state.contains(value)]


def showing(obj):
    return obj.getState().contains(pyatspi.STATE_SHOWING)


def walk(obj, depth=0):
    """(depth, object) for obj and every showing object below it, parts of composites left out."""
    yield depth, obj
    if obj.getRoleName() in COMPOSITE:
        return
    for index in range(obj.childCount):
        child = obj.getChildAtIndex(index)
        if child is not None and showing(child):
            yield from walk(child, depth + 1)


def everything(obj):
    """obj and every object below it, showing or not."""
    yield obj
    for index in range(obj.childCount):
        child = obj.getChildAtIndex(index)
        if child is not None:
            yield from everything(child)


def hidden(app, role, name):
    matches = [obj for obj in everything(app) if obj.getRoleName() == role and obj.name == name]
    if not matches:
        raise Bad(f'no {role} "{name}", showing or not')
    if any(showing(obj) for obj in matches):
        raise Bad(f'{role} "{name}" is showing')


def top_levels(app):
    for index in range(app.childCount):
        window = app.getChildAtIndex(index)
        if window is not None and showing(window):
            yield window


def windows(app):
    for window in top_levels(app):
        yield from walk(window)


def line(depth, obj):
    name = obj.name.replace("\n", "\\n")  # one line per object, also for a two-line label
    return f'{"  " * depth}{obj.getRoleName()} "{name}" [{" ".join(states_of(obj))}]'


def find(app, role, name):
    matches = [obj for _, obj in windows(app) if obj.getRoleName() == role and obj.name == name]
    if not matches:
        raise Bad(f'no showing {role} "{name}"')
    if len(matches) > 1:
        raise Bad(f'{len(matches)} showing objects are {role} "{name}"')
    return matches[0]


def press(obj):
    try:
        action = obj.queryAction()
    except NotImplementedError:
        raise Bad(f'{obj.getRoleName()} "{obj.name}" has no actions')
    names = [action.getName(index) for index in range(action.nActions)]
    if not names:
        raise Bad(f'{obj.getRoleName()} "{obj.name}" has no actions')
    lowered = [name.lower() for name in names]
    index = next((lowered.index(name) for name in ACTIONS if name in lowered), 0)
    if not action.doAction(index):
        raise Bad(f'{obj.getRoleName()} "{obj.name}" refused its action "{names[index]}"')
    print(names[index])


def unnamed(app, allowed):
    """Showing objects a user would meet with no role of their own or no name. An object of a
    role-less kind that holds other showing objects is a container, which a screen reader passes
    through; one that holds nothing is a control without a role."""
    found = []
    for window, obj in ((window, obj) for window in top_levels(app) for _, obj in walk(window)):
        role = obj.getRoleName()
        if role in allowed:
            continue
        holds = any(obj.getChildAtIndex(i) is not None and showing(obj.getChildAtIndex(i))
                    for i in range(obj.childCount))
        if role in ROLELESS and holds:
            continue
        if role in ROLELESS:
            found.append(f'{line(0, obj)} at {place(obj, window)}: a control without a role')
        elif not obj.name.strip():
            found.append(f'{line(0, obj)} at {place(obj, window)}: no name')
    return found


def place(obj, window):
    """Where the object lies in its window, to find a nameless one on a screenshot."""
    try:
        box = obj.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
        origin = window.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
    except NotImplementedError:
        return "?"
    return f"{box.x - origin.x},{box.y - origin.y} {box.width}x{box.height}"


def main(argv):
    if len(argv) < 3 or not argv[2].isdigit():
        return usage()
    command, pid, rest = argv[1], int(argv[2]), argv[3:]
    arguments = {"dump": 0, "find": 2, "hidden": 2, "state": 2, "press": 2, "focus": 2, "text": 2, "windows": 0,
                 "focused": 0}
    if command != "unnamed" and arguments.get(command) != len(rest):
        return usage()
    app = application(pid)
    try:
        if command == "dump":
            for depth, obj in [(0, app)] + [(depth + 1, obj) for depth, obj in windows(app)]:
                print(line(depth, obj))
        elif command == "find":
            find(app, *rest)
        elif command == "hidden":
            hidden(app, *rest)
        elif command == "state":
            print(" ".join(states_of(find(app, *rest))))
        elif command == "press":
            press(find(app, *rest))
        elif command == "focus":
            target = find(app, *rest)
            if not target.queryComponent().grabFocus():
                raise Bad(f'{target.getRoleName()} "{target.name}" took no focus')
        elif command == "text":
            target = find(app, *rest)
            try:
                text = target.queryText()
            except NotImplementedError:
                raise Bad(f'{target.getRoleName()} "{target.name}" holds no text')
            print(text.getText(0, -1))
        elif command == "windows":
            for window in top_levels(app):
                print(f'{window.getRoleName()} "{window.name}"')
        elif command == "focused":
            focused = [obj for _, obj in windows(app) if obj.getState().contains(pyatspi.STATE_FOCUSED)]
            if not focused:
                raise Bad("nothing has the focus")
            for obj in focused:
                print(f'{obj.getRoleName()} "{obj.name}"')
        elif command == "unnamed":
            found = unnamed(app, set(rest))
            for entry in found:
                print(entry)
            return 1 if found else 0
    except Bad as bad:
        print(bad, file=sys.stderr)
        return 1
    return 0


def usage():
    print(__doc__, file=sys.stderr)
    return 2


if __name__ == "__main__":
    sys.exit(main(sys.argv))
