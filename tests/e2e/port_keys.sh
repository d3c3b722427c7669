# Kuvora - telephone dialler. SPDX-License-Identifier: GPL-3.0-or-later
# shellcheck shell=bash source-path=SCRIPTDIR
#
# The port box's open list from the keyboard, as in a drop-down list box:
# the arrow, Home, End and page keys take the entry they move to, text and
# all, and Enter then dials that port and closes the list; an entry that the
# pointer merely moves over afterwards is not taken; Alt+D with the list open
# closes it and dials. Each row starts the program on COM2 with only the port
# that the row should reach in its private /dev (the virtual modem as
# /dev/ttySn for COMn+1), so that a dial to any other port fails to open and
# puts up no prompt.
#
# Usage: port_keys.sh KUVORA VMODEM

# shellcheck source=lib.sh
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"

kuvora=$1
vmodem=$2

e2e_need_private_dev

e2e_start_xvfb
e2e_start_openbox
xdotool mousemove 0 0

# Keys pressed in the open list, then how the dial starts ("Return", "alt+d",
# or "hover Return": the pointer moved over the last entry first), and the
# port that the dial must reach.
rows=(
    "Down|Return|COM3"
    "Down Down Up|Return|COM3"
    "Up|Return|COM1"
    "Home|Return|COM1"
    "End|Return|COM4"
    "Next|Return|COM4"
    "End Prior|Return|COM1"
    "Down|hover Return|COM3"
    "Down|alt+d|COM3"
    "|alt+d|COM2"
)

for i in "${!rows[@]}"; do
    e2e_row_selected "$i" || continue
    IFS='|' read -r keys dial port <<<"${rows[i]}"
    what="keys '$keys' in the open list, then $dial: $port"
    e2e_start_vmodem "$vmodem" --once
    e2e_spawn kuvora bash "$e2e_privatedev" --bind "$vmodem_pty" "ttyS$((${port#COM} - 1))" \
        "$kuvora" /n 5551234
    kuvora_pid=$e2e_pid
    main=$(e2e_wait_window '^Kuvora$')
    e2e_focus "$main"

    e2e_click "$main" "${porta[@]}"
    e2e_key alt+Down
    e2e_wait_until 60 "the list to open ($what)" e2e_other_window_shown "$kuvora_pid" "$main"
    # shellcheck disable=SC2086 # one key a word
    [[ -z $keys ]] || e2e_key $keys
    if [[ $dial == hover* ]]; then
        list=$(e2e_other_window "$kuvora_pid" "$main")
        e2e_geometry "$list"
        e2e_pointer_to $((X + WIDTH / 2)) $((Y + HEIGHT * 7 / 8 - 1))
        e2e_pointer_to $((X + WIDTH / 2)) $((Y + HEIGHT * 7 / 8))
        dial=${dial#hover }
    fi
    e2e_key "$dial"

    prompt=$(e2e_wait_window '^Informa.*o$')
    # The main window and the prompt, no list.
    (($(xdotool search --onlyvisible --pid "$kuvora_pid" 2>/dev/null | wc -l) == 2)) ||
        fail "the list stayed open with the prompt ($what)"
    e2e_expect_bytes "$vmodem_raw" 'ATDT5551234\r\n' "the dial command ($what)"
    e2e_focus "$prompt"
    e2e_key Return
    e2e_wait_exit "$vmodem_pid" "the port to be closed ($what)"
    e2e_expect_bytes "$vmodem_raw" 'ATDT5551234\r\n<cr>\000ATH\000' "the whole dial ($what)"
    e2e_focus "$main"
    e2e_key Escape
    e2e_wait_exit "$kuvora_pid" "kuvora, after Esc ($what)"
    echo "ok: $what"
done
echo "PASS: the port list's keys take the entry they move to"
