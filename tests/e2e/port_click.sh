# Kuvora - telephone dialler. SPDX-License-Identifier: GPL-3.0-or-later
# shellcheck shell=bash source-path=SCRIPTDIR
#
# The port box with a mouse: a plain click on its arrow opens the list and
# leaves it open (the arrow then points up), a click on "COM3" picks it and
# closes the list, a second click on the arrow or a click outside closes a
# list opened again, and a dial then goes to COM3 (/dev/ttyS2, the virtual
# modem in a private /dev).
#
# Usage: port_click.sh KUVORA VMODEM

# shellcheck source=lib.sh
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"

kuvora=$1
vmodem=$2

# Window coordinates: the left ends of the arrow's top and bottom rows (its
# base when it points down, when it points up).
arrow_top_left=(256 59)
arrow_bottom_left=(256 61)

e2e_need_private_dev

e2e_start_xvfb
e2e_start_openbox
e2e_start_vmodem "$vmodem" --once

e2e_spawn kuvora bash "$e2e_privatedev" --bind "$vmodem_pty" ttyS2 "$kuvora" /n 5551234
kuvora_pid=$e2e_pid
main=$(e2e_wait_window '^Kuvora$')
e2e_focus "$main"

# The list: a visible window of the program other than the main one.
list_open() { e2e_other_window_shown "$kuvora_pid" "$main"; }
list_closed() { e2e_other_window_gone "$kuvora_pid" "$main"; }

pixel_is() { e2e_pixel_is "$main" "$@"; }

e2e_click "$main" "${porta_arrow[@]}"
e2e_wait_until 60 "the list to open on a click on the arrow" list_open
# The release of that click must not have closed it again: the arrow has
# turned to point up (painted after the release was handled), and the list
# is still there.
e2e_wait_until 60 "the arrow to point up" pixel_is "${arrow_bottom_left[@]}" 000000
pixel_is "${arrow_top_left[@]}" B2B2B2 || fail "the arrow does not point up while the list is open"
xdotool mousemove_relative 1 1 mousemove_relative -- -1 -1
list_open || fail "the list closed when the click on the arrow ended"

# The third of four equal rows is COM3.
list=$(e2e_other_window "$kuvora_pid" "$main")
e2e_geometry "$list"
e2e_click "$list" $((WIDTH / 2)) $((HEIGHT * 5 / 8))
e2e_wait_until 60 "the list to close on a click on an entry" list_closed
e2e_wait_until 60 "the arrow to point down again" pixel_is "${arrow_top_left[@]}" 000000

# Opened again, a second click on the arrow closes it; opened once more, a
# click outside closes it. Neither picks anything.
e2e_click "$main" "${porta_arrow[@]}"
e2e_wait_until 60 "the list to open again" list_open
e2e_click "$main" "${porta_arrow[@]}"
e2e_wait_until 60 "the list to close on a second click on the arrow" list_closed
e2e_click "$main" "${porta_arrow[@]}"
e2e_wait_until 60 "the list to open once more" list_open
e2e_click "$main" "${Image1[@]}"
e2e_wait_until 60 "the list to close on a click outside" list_closed

e2e_focus "$main"
e2e_key Return
prompt=$(e2e_wait_window '^Informa.*o$')
e2e_expect_bytes "$vmodem_raw" 'ATDT5551234\r\n' "the dial command on COM3"
e2e_focus "$prompt"
e2e_key Return
e2e_wait_exit "$vmodem_pid" "COM3 to be closed (the virtual modem to end)"
e2e_expect_bytes "$vmodem_raw" 'ATDT5551234\r\n<cr>\000ATH\000' "the whole dial on COM3"
echo "PASS: the port box opens with a click and COM3 is picked"
