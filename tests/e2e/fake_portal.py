#!/usr/bin/python3
"""A stand-in for the desktop's file chooser portal on the session bus
(org.freedesktop.portal.Desktop, interface org.freedesktop.portal.FileChooser): each
SaveFile request is written to RECORD as one JSON line (the parent window, the title
and the options, paths and filters decoded) and answered at once with the next of the
ANSWERS, as the user would: a file path, with the filter whose pattern it matches in
force (else the one the request put first), and after an "@" the option picked in the
request's first choice (the size), or "-" for a cancelled dialog.

usage: fake_portal.py RECORD ANSWER..."""
import fnmatch
import json
import sys

from gi.repository import Gio, GLib

RECORD, ANSWERS = sys.argv[1], sys.argv[2:]

INTERFACE = """
<node>
  <interface name="org.freedesktop.portal.FileChooser">
    <method name="SaveFile">
      <arg type="s" name="parent_window" direction="in"/>
      <arg type="s" name="title" direction="in"/>
      <arg type="a{sv}" name="options" direction="in"/>
      <arg type="o" name="handle" direction="out"/>
    </method>
  </interface>
</node>
"""


def decoded(options):
    out = {}
    for key, value in options.items():
        if key == "current_folder":
            out[key] = bytes(value).rstrip(b"\0").decode()
        elif key == "filters":
            out[key] = [[name, [list(rule) for rule in rules]] for name, rules in value]
        elif key == "current_filter":
            out[key] = [value[0], [list(rule) for rule in value[1]]]
        else:
            out[key] = value
    return out


def on_call(connection, sender, path, interface, method, parameters, invocation):
    parent, title, options = parameters.unpack()
    options = decoded(options)
    with open(RECORD, "a") as record:
        record.write(json.dumps({"parent_window": parent, "title": title, "options": options}) + "\n")
    token = options.get("handle_token", "t")
    request = "/org/freedesktop/portal/desktop/request/%s/%s" % (sender[1:].replace(".", "_"), token)
    invocation.return_value(GLib.Variant("(o)", (request,)))
    answer = ANSWERS.pop(0) if ANSWERS else "-"
    if answer != "-":
        answer, _, picked = answer.partition("@")
        chosen = options["current_filter"]
        for offered in options["filters"]:
            if any(fnmatch.fnmatch(answer.lower(), rule[1]) for rule in offered[1]):
                chosen = offered
        results = {
            "uris": GLib.Variant("as", ["file://" + answer]),
            "current_filter": GLib.Variant("(sa(us))", (chosen[0], [tuple(rule) for rule in chosen[1]])),
        }
        if picked and options.get("choices"):
            results["choices"] = GLib.Variant("a(ss)", [(options["choices"][0][0], picked)])
        code = 0
    else:
        results, code = {}, 1
    connection.emit_signal(sender, request, "org.freedesktop.portal.Request", "Response",
                           GLib.Variant("(ua{sv})", (code, results)))


def on_bus(connection, name):
    node = Gio.DBusNodeInfo.new_for_xml(INTERFACE)
    connection.register_object("/org/freedesktop/portal/desktop", node.interfaces[0], on_call, None, None)


def on_name(connection, name):
    print("ready", flush=True)


Gio.bus_own_name(Gio.BusType.SESSION, "org.freedesktop.portal.Desktop", Gio.BusNameOwnerFlags.NONE,
                 on_bus, on_name, lambda *args: sys.exit("the portal's name is taken"))
GLib.MainLoop().run()
