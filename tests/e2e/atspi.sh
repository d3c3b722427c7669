# Kuvora - telephone dialler. SPDX-License-Identifier: GPL-3.0-or-later
# shellcheck shell=bash
#
# The Linux desktop's accessibility stack, private to one test: a session bus
# of its own, AT-SPI's bus and registry on it (Debian's at-spi2-core), and
# Qt's accessibility switched on, as it is for a screen-reader user.
#
# A script sources this first and calls atspi_private_session "$@", which runs
# the script again inside dbus-run-session; then it sources lib.sh, starts
# Xvfb and calls e2e_start_atspi.

atspi_launcher=/usr/libexec/at-spi-bus-launcher
# The client that reads and drives the program, on Debian's system Python.
atspi_python=/usr/bin/python3
# shellcheck disable=SC2034 # used by the scripts that source this file
atspi_reader=$(dirname "${BASH_SOURCE[0]}")/atspi_reader.py

# Fails the test unless the reader can run (python3, python3-pyatspi).
atspi_check_reader() {
    [[ -x $atspi_python ]] || fail "Debian's python3 is not installed"
    "$atspi_python" -c 'import pyatspi' 2>/dev/null || fail "python3-pyatspi is not installed"
}

atspi_private_session() {
    [[ -z ${KUVORA_E2E_PRIVATE_BUS:-} ]] || return 0
    if ! command -v dbus-run-session >/dev/null; then
        echo "FAIL: dbus-run-session is not installed" >&2
        exit 1
    fi
    export KUVORA_E2E_PRIVATE_BUS=1
    exec dbus-run-session -- bash "$0" "$@"
}

# AT-SPI's own bus, announced on the session bus (and on the X display, so it
# needs DISPLAY); its registry starts on the first client's call.
e2e_start_atspi() {
    [[ -n ${KUVORA_E2E_PRIVATE_BUS:-} ]] || fail "not inside the private session bus"
    [[ -x $atspi_launcher ]] || fail "at-spi2-core is not installed ($atspi_launcher)"
    e2e_spawn atspi "$atspi_launcher" --launch-immediately
    e2e_wait_until 60 "the accessibility bus" atspi_bus_up
    export QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1
}

atspi_bus_up() {
    # Asked without activating it: a second launcher must not race ours.
    dbus-send --session --print-reply=literal --dest=org.freedesktop.DBus /org/freedesktop/DBus \
        org.freedesktop.DBus.NameHasOwner string:org.a11y.Bus 2>/dev/null | grep -q true
}
