# Kuvora - telephone dialler. SPDX-License-Identifier: GPL-3.0-or-later
# shellcheck shell=bash source-path=SCRIPTDIR
#
# Runs an in-process test where Qt's accessibility is live: on a private X
# server, with AT-SPI running on a private session bus. Qt's offscreen
# platform has no accessibility bridge and sends no accessibility events.
#
# Usage: live_accessibility.sh TEST_PROGRAM [TEST_FUNCTION...]

here=$(dirname "${BASH_SOURCE[0]}")
# shellcheck source=atspi.sh
source "$here/atspi.sh"
atspi_private_session "$@"
# shellcheck source=lib.sh
source "$here/lib.sh"

e2e_start_xvfb
e2e_start_atspi
"$@"
