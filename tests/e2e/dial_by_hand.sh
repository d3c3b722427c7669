# Kuvora - telephone dialler. SPDX-License-Identifier: GPL-3.0-or-later
# shellcheck shell=bash source-path=SCRIPTDIR
#
# A dial by hand: the user types the modem's device as the port and a number,
# clicks "Discar", and confirms the prompt. The modem must get the dial
# command before the prompt, the cancel text and the hang-up after it, and
# the port must be closed at the end, all as exact bytes. The prompt is
# transient for the window.
#
# Usage: dial_by_hand.sh KUVORA VMODEM

# shellcheck source=lib.sh
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"

kuvora=$1
vmodem=$2

e2e_start_xvfb
e2e_start_vmodem "$vmodem" --once

e2e_spawn kuvora "$kuvora"
kuvora_pid=$e2e_pid
main=$(e2e_wait_window '^Kuvora$')
e2e_focus "$main"

e2e_click "$main" "${porta[@]}"
e2e_key ctrl+a
e2e_type "$vmodem_pty"
e2e_click "$main" "${telefone[@]}"
e2e_type 5551234
e2e_click "$main" "${Discar[@]}"

# Its caption is "Informação"; matched without the accented letters.
prompt=$(e2e_wait_window '^Informa.*o$')
e2e_expect_bytes "$vmodem_raw" 'ATDT5551234\r\n' "the dial command before the prompt"
# It belongs to the window it was started from, and stands in the screen's middle.
[[ $(e2e_transient_for "$prompt") == "$main" ]] ||
    fail "the prompt is transient for '$(e2e_transient_for "$prompt")', not for the window $main"
e2e_centred "$prompt" 2 || fail "the prompt is not centred on the screen"

e2e_focus "$prompt"
e2e_key Return
e2e_wait_until 60 "the prompt to close" e2e_window_gone "$prompt"

# The modem stops at the first close of its port: all bytes are in by then.
e2e_wait_exit "$vmodem_pid" "the port to be closed (the virtual modem to end)"
e2e_expect_bytes "$vmodem_raw" 'ATDT5551234\r\n<cr>\000ATH\000' "the whole dial"

e2e_running "$kuvora_pid" || fail "kuvora ended during the dial"
echo "PASS: dial by hand"
