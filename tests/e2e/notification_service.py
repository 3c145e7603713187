#!/usr/bin/python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""A desktop's notification service, as small as it can be: it owns
org.freedesktop.Notifications on the session bus and writes every
notification it is sent to a file, one line each: APP<TAB>ICON<TAB>SUMMARY<TAB>BODY.

Usage: notification_service.py LOG   (runs until stopped)
"""
import sys

from gi.repository import Gio, GLib

INTERFACE = """
<node>
  <interface name="org.freedesktop.Notifications">
    <method name="GetCapabilities"><arg type="as" direction="out"/></method>
    <method name="Notify">
      <arg type="s" direction="in"/><arg type="u" direction="in"/>
      <arg type="s" direction="in"/><arg type="s" direction="in"/>
      <arg type="s" direction="in"/><arg type="as" direction="in"/>
      <arg type="a{sv}" direction="in"/><arg type="i" direction="in"/>
      <arg type="u" direction="out"/>
    </method>
    <method name="GetServerInformation">
      <arg type="s" direction="out"/><arg type="s" direction="out"/>
      <arg type="s" direction="out"/><arg type="s" direction="out"/>
    </method>
  </interface>
</node>
"""

log_path = sys.argv[1]
count = 0


def on_call(connection, sender, path, interface, method, parameters, invocation):
    global count
    if method == "GetCapabilities":
        invocation.return_value(GLib.Variant("(as)", (["body"],)))
    elif method == "GetServerInformation":
        invocation.return_value(GLib.Variant("(ssss)", ("fake", "quotidor", "1", "1.2")))
    elif method == "Notify":
        app, _, icon, summary, body, _, _, _ = parameters.unpack()
        count += 1
        with open(log_path, "a", encoding="utf-8") as log:
            log.write("%s\t%s\t%s\t%s\n" % (app, icon, summary, body.replace("\n", "\\n")))
        invocation.return_value(GLib.Variant("(u)", (count,)))


def on_bus(connection, name):
    node = Gio.DBusNodeInfo.new_for_xml(INTERFACE)
    connection.register_object("/org/freedesktop/Notifications", node.interfaces[0], on_call)


def on_name(connection, name):
    # Ready: the test waits for this line before it starts the program.
    with open(log_path + ".ready", "w", encoding="utf-8") as ready:
        ready.write("ready\n")


Gio.bus_own_name(Gio.BusType.SESSION, "org.freedesktop.Notifications",
                 Gio.BusNameOwnerFlags.NONE, on_bus, on_name, None)
GLib.MainLoop().run()
