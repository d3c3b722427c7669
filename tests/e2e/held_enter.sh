# Kuvora - telephone dialler. SPDX-License-Identifier: GPL-3.0-or-later
# shellcheck shell=bash source-path=SCRIPTDIR
#
# Enter held down, as a hand holds it: the X server repeats the key while it
# is down, and the repeats land wherever the focus is by then (the prompt,
# once the window manager has given it the focus). The press that started
# the dial stays one press until the key comes up: one dial command, no
# cancel text, the prompt still up. A fresh Enter then confirms the prompt
# and the dial ends as it should.
#
# Usage: held_enter.sh KUVORA VMODEM

# shellcheck source=lib.sh
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"

kuvora=$1
vmodem=$2

e2e_start_xvfb
e2e_start_openbox
e2e_start_vmodem "$vmodem" --once

e2e_spawn kuvora "$kuvora" "/p$vmodem_pty" /n 5551234
kuvora_pid=$e2e_pid
main=$(e2e_wait_window '^Kuvora$')
e2e_focus "$main"

# Held until the prompt has the keyboard, then longer than the server's
# repeat delay: the key repeats a good many times into the prompt.
xdotool keydown Return
prompt=$(e2e_wait_window '^Informa.*o$')
e2e_wait_until 60 "the prompt to take the keyboard while Enter is held" e2e_has_focus "$prompt"
sleep 1.5
xdotool keyup Return

e2e_expect_bytes "$vmodem_raw" 'ATDT5551234\r\n' "one dial command and nothing more while Enter was held"
! e2e_window_gone "$prompt" || fail "the prompt closed while Enter was held"
e2e_running "$vmodem_pid" || fail "the port was closed while Enter was held"

e2e_focus "$prompt"
e2e_key Return
e2e_wait_until 60 "the prompt to close on a fresh Enter" e2e_window_gone "$prompt"
e2e_wait_exit "$vmodem_pid" "the port to be closed (the virtual modem to end)"
e2e_expect_bytes "$vmodem_raw" 'ATDT5551234\r\n<cr>\000ATH\000' "the whole dial"
e2e_running "$kuvora_pid" || fail "kuvora ended during the dial"
echo "PASS: Enter held down is one press"
