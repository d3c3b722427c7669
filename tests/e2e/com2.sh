# Kuvora - telephone dialler. SPDX-License-Identifier: GPL-3.0-or-later
# shellcheck shell=bash source-path=SCRIPTDIR
#
# "COM2" itself: "/p2 /a" must dial on /dev/ttyS1. The program runs in a
# private mount namespace whose /dev holds the virtual modem's pseudo-terminal
# as ttyS1, so nothing outside the namespace changes. Needs root (as CI has).
#
# Usage: com2.sh KUVORA VMODEM

# shellcheck source=lib.sh
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"

kuvora=$1
vmodem=$2

e2e_need_private_dev

e2e_start_xvfb
e2e_start_vmodem "$vmodem" --once

e2e_spawn kuvora bash "$e2e_privatedev" --bind "$vmodem_pty" ttyS1 "$kuvora" /p2 /n 5551234 /a

prompt=$(e2e_wait_window '^Informa.*o$')
e2e_expect_bytes "$vmodem_raw" 'ATDT5551234\r\n' "the dial command on COM2"
e2e_focus "$prompt"
e2e_key Return
e2e_wait_exit "$vmodem_pid" "COM2 to be closed (the virtual modem to end)"
e2e_expect_bytes "$vmodem_raw" 'ATDT5551234\r\n<cr>\000ATH\000' "the whole dial on COM2"
echo "PASS: COM2 is /dev/ttyS1"
