# Kuvora - telephone dialler. SPDX-License-Identifier: GPL-3.0-or-later
# shellcheck shell=bash source-path=SCRIPTDIR
#
# A key that closes a box, held down as a hand holds it a little long: the
# X server repeats it (xdotool keydown ... keyup), and once the box has gone
# the repeats land on the window. They are that one press, not new ones: no
# second dial, no close of the program, nothing typed.
#
# One row per key that closes a box (Return, keypad Enter, Esc; Space on its
# button), for one box:
#   prompt    the prompt of a dial started by hand,
#   autodial  the prompt of an auto-dial ("/a"), before the window,
#   about     the About box.
# Each row holds the key 1.5 s, then checks the bytes at the port and that
# the program still runs: a click on the number field, "9" typed and a click
# on "Discar" must dial the number with the 9, once, and a fresh Esc
# afterwards ends the program. Input is handled in
# order, so whatever the repeats set off has happened by then: a second
# dial's prompt would have taken the "9" and the click.
#
# Usage: held_keys.sh KUVORA VMODEM BOX

# shellcheck source=lib.sh
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"

kuvora=$1
vmodem=$2
box=$3

e2e_start_xvfb
e2e_start_openbox

dial='ATDT5551234\r\n<cr>\000ATH\000'

# open_box: starts the program with a fresh modem and brings up the box;
# sets kuvora_pid, main (if the window is up) and shown, the box.
open_box() {
    [[ -z ${vmodem_pid:-} ]] || e2e_stop "$vmodem_pid"
    e2e_start_vmodem "$vmodem"
    xdotool mousemove 0 0
    case $box in
        prompt)
            e2e_spawn kuvora "$kuvora" "/p$vmodem_pty" /n 5551234
            kuvora_pid=$e2e_pid
            main=$(e2e_wait_window '^Kuvora$')
            e2e_focus "$main"
            e2e_key Return
            shown=$(e2e_wait_window '^Informa.*o$')
            e2e_expect_bytes "$vmodem_raw" 'ATDT5551234\r\n' "the dial command"
            ;;
        autodial)
            e2e_spawn kuvora "$kuvora" "/p$vmodem_pty" /n 5551234 /a
            kuvora_pid=$e2e_pid
            shown=$(e2e_wait_window '^Informa.*o$')
            e2e_expect_bytes "$vmodem_raw" 'ATDT5551234\r\n' "the auto-dial's command"
            ;;
        about)
            e2e_spawn kuvora "$kuvora" "/p$vmodem_pty" /n 5551234
            kuvora_pid=$e2e_pid
            main=$(e2e_wait_window '^Kuvora$')
            e2e_focus "$main"
            local x y
            read -r x y < <(e2e_origin "$main")
            e2e_pointer_to $((x + Image1[0] - 5)) $((y + Image1[1]))
            e2e_pointer_to $((x + Image1[0])) $((y + Image1[1]))
            xdotool click 3
            e2e_wait_until 30 "the picture's menu" e2e_other_window_shown "$kuvora_pid" "$main"
            e2e_key b
            shown=$(e2e_wait_window '^Informa.*o$')
            ;;
        *) fail "no box '$box'" ;;
    esac
    e2e_wait_until 60 "the box to take the keyboard" e2e_has_focus "$shown"
}

# hold KEY: the key down on the box for 1.5 s; the box closes on its press
# (Space: on its release, as a button's click).
hold() {
    xdotool keydown "$1"
    if [[ $1 != space ]]; then
        e2e_wait_until 30 "the box to close on $1" e2e_window_gone "$shown"
    fi
    sleep 1.5 # how long the hand holds the key
    xdotool keyup "$1"
    e2e_wait_until 30 "the box to close on $1" e2e_window_gone "$shown"
}

keys=(Return KP_Enter Escape)
[[ $box == about ]] || keys+=(space)
for key in "${keys[@]}"; do
    open_box
    hold "$key"
    e2e_running "$kuvora_pid" || fail "$box, $key held: the program ended"
    before=
    [[ $box == about ]] || before=$dial
    main=$(e2e_wait_window '^Kuvora$')
    e2e_click "$main" "${telefone[@]}"
    e2e_key End 9
    e2e_click "$main" "${Discar[@]}"
    e2e_expect_bytes "$vmodem_raw" "${before}ATDT55512349\\r\\n" "$box, $key held: one dial before, one after"
    again=$(e2e_wait_window '^Informa.*o$')
    e2e_focus "$again"
    e2e_key Return
    e2e_expect_bytes "$vmodem_raw" "${before}ATDT55512349\\r\\n<cr>\\000ATH\\000" "$box, $key held: the dial after"
    # A fresh Esc still closes the window.
    e2e_wait_until 30 "the window to take the keyboard back" e2e_has_focus "$main"
    e2e_key Escape
    e2e_wait_exit "$kuvora_pid" "$box, $key held: the program to end on a fresh Esc"
    echo "ok: $box, $key held"
done
echo "PASS: a key held on the $box is one press"
