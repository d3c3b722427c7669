#!/usr/bin/python3
# Kuvora - telephone dialler. SPDX-License-Identifier: GPL-3.0-or-later
"""Reads Kuvora through AT-SPI, as a screen reader does.

Usage:
  atspi_reader.py show SECONDS WINDOW   prints the window of that name as a
                                        screen reader learns it, one object a line
  atspi_reader.py follow SECONDS        prints "ready", then each change of the
                                        status list's lines as it is told, until
                                        stopped or SECONDS have passed
  atspi_reader.py press SECONDS WINDOW BUTTON
                                        presses the push button of that name in
                                        the window, as a screen reader user does
  atspi_reader.py text SECONDS WINDOW FIELD
                                        prints the text of the text field of
                                        that name in the window, as it is read

  atspi_reader.py tooltip SECONDS       prints the text of the program's tooltip
                                        once one shows
  atspi_reader.py descriptions SECONDS WINDOW LIST
                                        prints each item of the list of that
                                        name in the window, with its description
  atspi_reader.py menu SECONDS          waits for a menu item of the program to
                                        take the focus, then prints its menu as
                                        a screen reader learns it

SECONDS bounds the wait for the program to appear on the accessibility bus.
Runs on Debian's system Python with python3-pyatspi.
"""

import sys
import time

import pyatspi
from gi.repository import Atspi, GLib

APPLICATION = "kuvora"
MAIN_WINDOW = "Kuvora"
STATES = ((pyatspi.STATE_CHECKED, "checked"),
          (pyatspi.STATE_FOCUSED, "focused"),
          (pyatspi.STATE_SELECTED, "selected"))


def wait_for(seconds, find, failure):
    """What find() returns once it is not None; ends the reader with failure
    when it is still None after that many seconds."""
    deadline = time.monotonic() + seconds
    while True:
        found = find()
        if found is not None:
            return found
        if time.monotonic() > deadline:
            sys.exit(failure)
        time.sleep(0.1)


def running_application():
    for app in pyatspi.Registry.getDesktop(0):
        if app is not None and app.name == APPLICATION:
            return app
    return None


def find_window(name, seconds):
    def window_named():
        return next((w for app in pyatspi.Registry.getDesktop(0)
                     if app is not None and app.name == APPLICATION
                     for w in app if w is not None and w.name == name), None)
    return wait_for(seconds, window_named,
                    f"no window {name!r} of {APPLICATION!r} on the accessibility bus")


def text_of(obj):
    try:
        return obj.queryText().getText(0, -1)
    except NotImplementedError:
        return None


# Roles by the names of the newest AT-SPI: at-spi2-core 2.56 (Debian 13)
# calls the push button "button", as screen readers say it; older ones say
# "push button" for the same role.
RENAMED_ROLES = {pyatspi.ROLE_PUSH_BUTTON: "button"}


def role_name(obj):
    role = obj.getRole()
    return RENAMED_ROLES.get(role) or Atspi.role_get_name(role)


# role "name" = "text" states, where the text is shown when it is not the
# name, and "hidden" marks what is not on the screen (closed lists, lines
# scrolled out of view). Within something hidden no states are shown: a
# screen reader presents none of them until it shows, and Qt tells them
# differently there (6.8 calls the current item of a closed combo box's list
# "focused selected" while the focus is elsewhere; 6.4 says nothing). The
# focus is where a screen reader puts it: on the innermost object that has it
# (Qt 6.4 also calls a message box's button row focused, with its button).
def describe(obj, within_hidden=False):
    line = role_name(obj)
    if obj.name:
        line += f' "{obj.name}"'
    text = text_of(obj)
    if text and text != obj.name:
        line += f' = "{text}"'
    state = obj.getState()
    if not within_hidden:
        line += "".join(f" {word}" for flag, word in STATES if state.contains(flag)
                        and not (flag == pyatspi.STATE_FOCUSED and focused_within(obj)))
    if not state.contains(pyatspi.STATE_SHOWING):
        line += " hidden"
    return line


def focused_within(obj):
    """Whether something inside obj has the focus."""
    return any(child is not None and (child.getState().contains(pyatspi.STATE_FOCUSED)
                                      or focused_within(child))
               for child in obj)


def show(obj, depth=0, within_hidden=False):
    print("  " * depth + describe(obj, within_hidden))
    within_hidden = within_hidden or not obj.getState().contains(pyatspi.STATE_SHOWING)
    for child in obj:
        if child is not None:
            show(child, depth + 1, within_hidden)


def press(window_name, button_name, seconds):
    window = find_window(window_name, seconds)
    button = pyatspi.findDescendant(
        window, lambda o: o is not None and o.getRole() == pyatspi.ROLE_PUSH_BUTTON
        and o.name == button_name)
    if button is None:
        sys.exit(f"no button {button_name!r} in {window_name!r}")
    action = button.queryAction()
    names = [action.getName(i) for i in range(action.nActions)]
    if "Press" not in names:
        sys.exit(f"the button {button_name!r} offers no press, only {names}")
    action.doAction(names.index("Press"))


def field_text(window_name, field_name, seconds):
    window = find_window(window_name, seconds)
    field = pyatspi.findDescendant(
        window, lambda o: o is not None and o.getRole() == pyatspi.ROLE_TEXT
        and o.name == field_name)
    if field is None:
        sys.exit(f"no text field {field_name!r} in {window_name!r}")
    print(text_of(field) or "")


def application(seconds):
    return wait_for(seconds, running_application, f"{APPLICATION!r} is not on the accessibility bus")


def tooltip(seconds):
    def shown_tooltip():
        return next((w for w in application(seconds)
                     if w is not None and w.getRole() == pyatspi.ROLE_TOOL_TIP
                     and w.getState().contains(pyatspi.STATE_SHOWING)), None)
    print(wait_for(seconds, shown_tooltip, "no tooltip of the program showed").name)


def descriptions(window_name, list_name, seconds):
    window = find_window(window_name, seconds)
    found = pyatspi.findDescendant(
        window, lambda o: o is not None and o.getRole() == pyatspi.ROLE_LIST and o.name == list_name)
    if found is None:
        sys.exit(f"no list {list_name!r} in {window_name!r}")
    for item in found:
        print(f'{describe(item)}: {item.description!r}')


def menu(seconds):
    application(seconds)

    def on_event(event):
        source = event.source
        if source is None or source.getRole() != pyatspi.ROLE_MENU_ITEM or not event.detail1:
            return
        owner = source.parent
        if owner is None:
            sys.exit("the focused menu item has no menu")
        show(owner)
        pyatspi.Registry.stop()

    pyatspi.Registry.registerEventListener(on_event, "object:state-changed:focused")
    print("ready", flush=True)
    GLib.timeout_add_seconds(seconds, pyatspi.Registry.stop)
    pyatspi.Registry.start()


def follow(seconds):
    window = find_window(MAIN_WINDOW, seconds)

    def on_event(event):
        if not event.type.startswith("object:children-changed"):
            return
        source = event.source
        if source is None or source.getRole() != pyatspi.ROLE_LIST or source.name != "Status":
            return
        if event.type.minor == "add":
            print(f"added {event.any_data.name}", flush=True)
        else:
            print("removed", flush=True)

    # Qt tells of a child that goes only to listeners of state changes too, as
    # screen readers are.
    pyatspi.Registry.registerEventListener(on_event, "object:children-changed",
                                           "object:state-changed")
    # The program learns of the new listener from the registry before it can
    # answer this call: from here on it tells of the changes.
    window.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
    print("ready", flush=True)
    GLib.timeout_add_seconds(seconds, pyatspi.Registry.stop)
    pyatspi.Registry.start()


def main(argv):
    if len(argv) == 4 and argv[1] == "show":
        show(find_window(argv[3], float(argv[2])))
    elif len(argv) == 3 and argv[1] == "follow":
        follow(int(argv[2]))
    elif len(argv) == 3 and argv[1] == "tooltip":
        tooltip(float(argv[2]))
    elif len(argv) == 5 and argv[1] == "descriptions":
        descriptions(argv[3], argv[4], float(argv[2]))
    elif len(argv) == 3 and argv[1] == "menu":
        menu(int(argv[2]))
    elif len(argv) == 5 and argv[1] == "press":
        press(argv[3], argv[4], float(argv[2]))
    elif len(argv) == 5 and argv[1] == "text":
        field_text(argv[3], argv[4], float(argv[2]))
    else:
        sys.exit(__doc__)


if __name__ == "__main__":
    main(sys.argv)
