#!/usr/bin/python3
"""The window as a screen reader user meets it, through the accessibility bus (AT-SPI):
every object has a role and a name of its own; the faces are cells whose action picks
them; each button's action does what a click does (the save button's saves, and its
second action saves under another name), and the status label's changes are announced.

Run by e2e_atspi.sh inside its own D-Bus session, with the program already started.
Prints one line per failure and exits 1 on any; 0 when all holds."""
import os
import sys
import time

import pyatspi
from gi.repository import GLib

failures = []
# Where the opener stand-in writes what it is handed, and the save under another name's file.
OPENED = os.environ["E2E_OPENED"]
SAVED_AS = os.environ["E2E_SAVED_AS"]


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
    try:
        if event.source is not None and event.source.getRoleName() == "status bar":
            announced.append(event.source.name)
    except GLib.GError:
        # An object gone by the time its event is read (a closed dialog's).
        pass


def main():
    app = None
    if not pump(20, lambda: the_program() is not None):
        fail("the program is not on the accessibility bus")
        return
    app = the_program()
    frame = app[0]
    if frame.name != "Vesk-Pancartes-Mivalys @Septembre 2010-12":
        fail(f"the window is named {frame.name!r}")

    # Every object: a role that means something and a name no other object has.
    count = 0
    seen = {}
    for obj in descendants(frame):
        count += 1
        role = obj.getRoleName()
        if role in ("filler", "unknown", "invalid"):
            fail(f"{role} object named {obj.name!r}")
        if not obj.name.strip():
            fail(f"{role} object without a name")
        elif obj.name in seen:
            fail(f"{role} and {seen[obj.name]} objects are both named {obj.name!r}")
        seen[obj.name] = role
    if count < 60:
        fail(f"only {count} objects under the window")
    for name, role in [("Couleur de l'écriture", "push button"), ("Fermer", "push button"),
                       ("Site  Auteur", "push button"), ("Déplacer la fenêtre", "push button"),
                       ("Réduire la fenêtre", "push button"),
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

    buttons_do_what_clicks_do(frame)


def opened():
    try:
        with open(OPENED) as f:
            return f.read().split("\n")[:-1]
    except FileNotFoundError:
        return []


def dialog_named(title):
    """The program's window of that title while it shows (dialogs are kept for the run)."""
    for window in the_program():
        if window is not None and window.name == title and showing(window):
            return window
    return None


def buttons_do_what_clicks_do(frame):
    """Each push button's first action against what a click on it does."""
    # The links: the desktop's opener (a recording stand-in) gets the button's target.
    for name, target in [("Mini Aide, comment procéder", "VeskMivalys.html"),
                         ("Qui, Que, Quoi, Commrent", "http://www.vesk-mivalys.fr/"),
                         ("Site  Auteur", "http://www.Vesk-Mivalys.fr/")]:
        before = len(opened())
        do(find(frame, name, "push button"), "Press")
        if not pump(5, lambda: len(opened()) > before):
            fail(f"{name!r} handed nothing to the opener")
        elif not opened()[before].endswith(target):
            fail(f"{name!r} handed {opened()[before]!r} to the opener")

    # The colour buttons open the colour dialog; cancelled, it gives the reset's colour.
    for name in ["Couleur de l'écriture", "Couleur du fond de la pancarte", "Couleur du fond de l'image"]:
        do(find(frame, name, "push button"), "Press")
        if not pump(10, lambda: dialog_named("Sélectionner une couleur") is not None):
            fail(f"{name!r} opened no colour dialog")
            continue
        do(find(dialog_named("Sélectionner une couleur"), "Annuler", "push button"), "Press")
        if not pump(10, lambda: dialog_named("Sélectionner une couleur") is None):
            fail(f"the colour dialog of {name!r} did not close")

    # The reset brings back the three-line board of face 20.
    line3 = find(frame, "Ligne 3", "text")
    do(find(frame, "Visage 05", "table cell"), "Press")
    pump(5, lambda: not showing(line3))
    do(find(frame, "Remise à Zéro", "push button"), "Press")
    if not pump(5, lambda: showing(line3)):
        fail("the reset did not bring back the third line")

    # The move button has no click: its action gives it the keyboard, for the arrows.
    move = find(frame, "Déplacer la fenêtre", "push button")
    do(move, "SetFocus")
    if not pump(5, lambda: move.getState().contains(pyatspi.STATE_FOCUSED)):
        fail("the move button's action did not give it the keyboard")

    # The save button's second action: the save under another name, through Qt's own
    # dialog here (the bus has no file chooser portal).
    do(find(frame, "Sauver l'image dans ce format", "push button"), "Enregistrer sous…")
    if not pump(10, lambda: dialog_named("Enregistrer sous…") is not None):
        fail("the save button's second action opened no dialog \"Enregistrer sous…\"")
        return
    dialog = dialog_named("Enregistrer sous…")
    field = next((o for o in descendants(dialog)
                  if o.getRoleName() == "text" and o.queryText().getText(0, -1).startswith("Image01")), None)
    if field is None:
        fail("the dialog has no file name field holding Image01")
        return
    field.queryEditableText().setTextContents(SAVED_AS)
    do(find(dialog, "Enregistrer", "push button"), "Press")
    if not pump(10, lambda: os.path.exists(SAVED_AS)):
        fail(f"nothing was written to {SAVED_AS}")

    # Last, the minimise area: the window is iconified (looked at by the script).
    do(find(frame, "Réduire la fenêtre", "push button"), "Press")
    pump(1)



main()
sys.exit(1 if failures else 0)
