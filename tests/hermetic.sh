# Kuvora - telephone dialler. SPDX-License-Identifier: GPL-3.0-or-later
# shellcheck shell=bash
#
# Runs one test in a world of its own: a temporary folder (TMPDIR) and a
# runtime folder (XDG_RUNTIME_DIR) made for it and removed afterwards with
# whatever the test or the tools it ran left there, and nothing of the
# caller's desktop: no display, no session bus, no desktop session. Tests
# that need a display or a bus start private ones (tests/e2e/lib.sh).
#
# Usage: hermetic.sh PROGRAM [ARGUMENTS...]

set -u

top=$(mktemp -d "${TMPDIR:-/tmp}/kuvora-test.XXXXXX") || exit 1
# Passable, not listable: a test that runs the program as another user
# (tests/tst_programoutput.cpp) reaches the copy it put in its own folder.
chmod 711 "$top"
mkdir -m 700 "$top/runtime"
# Shared like /tmp, for a program the test runs as another user.
mkdir -m 1777 "$top/tmp"

export TMPDIR=$top/tmp XDG_RUNTIME_DIR=$top/runtime
# Nor the user's settings, port map or caches.
export XDG_CONFIG_HOME=$top/config XDG_CACHE_HOME=$top/cache XDG_DATA_HOME=$top/data
unset DISPLAY WAYLAND_DISPLAY DBUS_SESSION_BUS_ADDRESS SESSION_MANAGER \
    XDG_SESSION_ID XDG_CURRENT_DESKTOP XDG_SESSION_TYPE KDE_SESSION_VERSION \
    KDE_FULL_SESSION DESKTOP_SESSION GNOME_DESKTOP_SESSION_ID

status=0
"$@" || status=$?
rm -rf "$top"
exit "$status"
