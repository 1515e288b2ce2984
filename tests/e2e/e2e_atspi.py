#!/usr/bin/python3
"""The window as a screen reader user meets it, through the accessibility bus (AT-SPI):
every object has a role and a name; the faces are cells whose action picks them; the
save button's action saves, and the status label's changes are announced.

Run by e2e_atspi.sh inside its own D-Bus session, with the program already started.
Prints one line per failure and exits 1 on any; 0 when all holds."""
import sys
import time

import pyatspi
from gi.repository import GLib

failures = []


def fail(message):
    failures.append(message)
    print("FAIL: " + message, flush=True)


def pump(seconds, until=lambda: False):
    """Lets the bus deliver its events until `until` holds or the time is up."""
    context = GLib.MainContext.default()
    end = time.monotonic() + seconds
    while time.monotonic() < end:
        while context.pending():
            context.iteration(False)
        if until():
            return True
        time.sleep(0.05)
    return until()


def the_program():
    for app in pyatspi.Registry.getDesktop(0):
        if app is not None and app.name == "Vesk-Mivalys2":
            return app
    return None


def descendants(obj):
    for child in obj:
        if child is None:
            continue
        yield child
        yield from descendants(child)


def find(root, name, role=None):
    for obj in descendants(root):
        if obj.name == name and (role is None or obj.getRoleName() == role):
            return obj
    return None


def do(obj, action):
    actions = obj.queryAction()
    names = [actions.getName(i) for i in range(actions.nActions)]
    if action not in names:
        fail(f"{obj.getRoleName()} {obj.name!r} offers {names}, not {action}")
        return
    actions.doAction(names.index(action))


def showing(obj):
    return obj.getState().contains(pyatspi.STATE_SHOWING)


announced = []


def on_name_change(event):
    if event.source is not None and event.source.getRoleName() == "status bar":
        announced.append(event.source.name)


def main():
    app = None
    if not pump(20, lambda: the_program() is not None):
        fail("the program is not on the accessibility bus")
        return
    app = the_program()
    frame = app[0]
    if frame.name != "Vesk-Pancartes-Mivalys @Septembre 2010-12":
        fail(f"the window is named {frame.name!r}")

    # Every object: a role that means something and a name.
    count = 0
    for obj in descendants(frame):
        count += 1
        role = obj.getRoleName()
        if role in ("filler", "unknown", "invalid"):
            fail(f"{role} object named {obj.name!r}")
        if not obj.name.strip():
            fail(f"{role} object without a name")
    if count < 60:
        fail(f"only {count} objects under the window")
    for name, role in [("Couleur de l'écriture", "push button"), ("Fermer", "push button"),
                       ("Site  Auteur", "push button"), ("Reduire-Agrandir", "push button"),
                       ("Sauver l'image dans ce format", "push button"), ("Ligne 1", "text"),
                       ("Ligne 3", "text"), ("Png", "radio button"), ("Visages", "table"),
                       ("Visage 01", "table cell"), ("Visage 27", "table cell"), ("Prêt !", "status bar")]:
        if find(frame, name, role) is None:
            fail(f"no {role} named {name!r}")

    sheet = find(frame, "Visages", "table")
    if sheet is not None:
        table = sheet.queryTable()
        if (table.nRows, table.nColumns) != (3, 8):
            fail(f"the face table has {table.nRows} x {table.nColumns} cells")
        elif table.getAccessibleAt(2, 2).name != "Visage 22":
            fail(f"row 3, column 3 is {table.getAccessibleAt(2, 2).name!r}")

    # A two-line face hides the third line's box; face 22 brings it back.
    line3 = find(frame, "Ligne 3", "text")
    do(find(frame, "Visage 05", "table cell"), "Press")
    if not pump(5, lambda: not showing(line3)):
        fail("the third line's box still shows after Visage 05")
    do(find(frame, "Visage 22", "table cell"), "Press")
    if not pump(5, lambda: showing(line3)):
        fail("the third line's box is hidden after Visage 22")

    # A line written through the bus reaches the sign, whose description reads it.
    find(frame, "Ligne 1", "text").queryEditableText().setTextContents("Bonjour")
    sign = find(frame, "Image de la pancarte", "image")
    if not pump(5, lambda: sign.description == "Bonjour\n---\n---"):
        fail(f"the sign's description reads {sign.description!r}")

    png = find(frame, "Png", "radio button")
    do(png, "Toggle")
    if not pump(5, lambda: png.getState().contains(pyatspi.STATE_CHECKED)):
        fail("Png is not chosen")

    pyatspi.Registry.registerEventListener(on_name_change, "object:property-change:accessible-name")
    pump(0.5)
    do(find(frame, "Sauver l'image dans ce format", "push button"), "Press")

    # The information box, answered through the bus too.
    def box_ok():
        for window in the_program():
            if window is not None and window is not frame and window.name == "Vesk-Mivalys2":
                return find(window, "OK", "push button")
        return None
    if not pump(10, lambda: box_ok() is not None):
        fail("no information box with an OK button after the save")
    else:
        box = box_ok().parent
        while box is not None and box.name != "Vesk-Mivalys2":
            box = box.parent
        texts = [o.name for o in descendants(box)] if box is not None else []
        if not any("Enregistrée sous 'Image01'" in t for t in texts):
            fail(f"the box reads {texts}")
        do(box_ok(), "Press")
    if not pump(10, lambda: "Prêt !" in announced):
        fail(f"the status label's changes were not announced: {announced}")
    elif announced[-2:] != ["Image sauvegardée", "Prêt !"]:
        fail(f"the status label announced {announced}")
    if find(frame, "Prêt !", "status bar") is None:
        fail("the status label does not read \"Prêt !\" after the save")



main()
sys.exit(1 if failures else 0)
