"""The program as an assistive tool sees it over AT-SPI. Prints what is wrong and exits 1."""
import os
import re
import sys
import time

import pyatspi
from gi.repository import GLib

BOUND = float(os.environ.get("WAIT_BOUND", "600"))
faults = []


def check(condition, what):
    if not condition:
        faults.append(what)
        print("FAULT:", what, file=sys.stderr)
    return condition


def poll(condition):
    """Polls until the condition holds or the bound has passed; returns its last value."""
    deadline = time.monotonic() + BOUND
    while True:
        value = condition()
        if value or time.monotonic() > deadline:
            return value
        time.sleep(0.1)


def application():
    for app in pyatspi.Registry.getDesktop(0):
        if app is not None and app.name == "Kvistra":
            return app
    return None


def walk(node):
    yield node
    for child in node:
        if child is not None:
            yield from walk(child)


def find(root, role, name):
    for node in walk(root):
        if node.getRoleName() == role and node.name == name:
            return node
    return None


def state(node, which):
    return node.getState().contains(which)


def act(node, action):
    actions = node.queryAction()
    for i in range(actions.nActions):
        if actions.getName(i) == action:
            return actions.doAction(i)
    check(False, f"{node.getRoleName()} {node.name!r} has no action {action}")
    return False


def label_of(node):
    for relation in node.getRelationSet():
        if relation.getRelationType() == pyatspi.RELATION_LABELLED_BY:
            return relation.getTarget(0).name
    return None


app = poll(application)
if not app:
    print("the program is not on the accessibility bus", file=sys.stderr)
    sys.exit(1)
dialog = poll(lambda: find(app, "dialog", "Zodirebrot Parametrar"))
check(dialog is not None, "the parameter dialog is not a dialog named by its title")
if dialog is None:
    sys.exit(1)

# Nothing inside the dialog claims to be a window; the frames are named groups.
inner = [n for n in walk(dialog) if n is not dialog]
check(not [n for n in inner if n.getRoleName() in ("frame", "dialog", "window")],
      "a control inside the dialog claims to be a window")
for caption in ("Välj Färg för Fractal", "Storlek för Ny Fractal", "ZOOM  faktor vid mus zoom    Klick"):
    check(find(dialog, "panel", caption) is not None, f"no group named {caption!r}")

# Names that say what a control is or holds.
button = find(dialog, "push button", "RITA FRACTAL")
check(button is not None, "the draw button is not named 'RITA FRACTAL'")
check(find(dialog, "text", "Hjälptext") is not None, "the help text has no name")
boxes = {label_of(n): n for n in walk(dialog) if n.getRoleName() == "combo box"}
for name in ("Palett", "Julia-konstant, realdel", "Julia-konstant, imaginärdel"):
    check(name in boxes, f"no combo box labelled {name!r} (labels: {sorted(filter(None, boxes))})")
for name in ("16", "256", "Palette 256", "X8", "200"):
    check(find(dialog, "radio button", name) is not None, f"no option named {name!r}")

# The palette option's action chooses it as a click does: the palette list is enabled.
palette_list = boxes.get("Palett")
palette = find(dialog, "radio button", "Palette 256")
if palette is not None and palette_list is not None:
    check(not state(palette_list, pyatspi.STATE_ENABLED), "the palette list is enabled at start")
    act(palette, "Toggle")
    check(poll(lambda: state(palette_list, pyatspi.STATE_ENABLED)), "the palette option's action left the list disabled")
    check(state(palette, pyatspi.STATE_CHECKED), "the palette option is not checked after its action")

# The Julia thumbnail's action chooses Julia: its constants are shown and it is the checked one.
julia = find(dialog, "radio button", "Julia")
zodirebrot = find(dialog, "radio button", "Zodirebrot")
check(julia is not None and zodirebrot is not None, "the thumbnails are not choosable controls")
if julia is not None and zodirebrot is not None:
    check(state(zodirebrot, pyatspi.STATE_CHECKED), "the Zodirebrot thumbnail is not checked at start")
    act(julia, "Press")
    real = boxes.get("Julia-konstant, realdel")
    check(real is not None and poll(lambda: state(real, pyatspi.STATE_SHOWING)),
          "the Julia thumbnail's action did not show the Julia constant")
    check(poll(lambda: state(julia, pyatspi.STATE_CHECKED)), "the Julia thumbnail is not checked after its action")
    check(not state(zodirebrot, pyatspi.STATE_CHECKED), "the Zodirebrot thumbnail stays checked")

# A drawing's end is heard: the dialog's name changes to the seconds.
heard = []


def on_name(event):
    if event.source is not None and event.source.getRoleName() == "dialog":
        heard.append(event.source.name)


pyatspi.Registry.registerEventListener(on_name, "object:property-change:accessible-name")
loop_deadline = time.monotonic() + BOUND


def stop_when_heard():
    if any(re.fullmatch(r" {5}\d+  sek", name) for name in heard) or time.monotonic() > loop_deadline:
        pyatspi.Registry.stop()
        return False
    return True


if button is not None:
    GLib.idle_add(lambda: act(button, "Press") and False)
    GLib.timeout_add(100, stop_when_heard)
    pyatspi.Registry.start()
    check(any(re.fullmatch(r" {5}\d+  sek", name) for name in heard),
          f"no name change to the seconds was heard (heard: {heard})")
pyatspi.Registry.deregisterEventListener(on_name, "object:property-change:accessible-name")

sys.exit(1 if faults else 0)
