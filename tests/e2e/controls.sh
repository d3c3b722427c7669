# Kuvora - telephone dialler. SPDX-License-Identifier: GPL-3.0-or-later
# shellcheck shell=bash source-path=SCRIPTDIR
#
# The controls as a person uses them, under openbox with real input, against
# one virtual modem that records every dial:
#
# - the close button shows its tooltip "Fechar" while the pointer rests on it;
# - a click on "Pulso" makes the next dial pulse ("ATDP"), and the prompt
#   closed by a click on its "OK" ends that dial (cancel text, hang-up);
# - the status list, holding the four lines of that dial with three shown,
#   scrolls by one line with a click on its bottom arrow strip and back with
#   one on its top strip, with the mouse wheel over it, and with Down and Up
#   once a click on a line has given it the focus;
# - a click on "Tom" makes the next dial tone again; a D typed into the number
#   field is text (it ends up in the dial command), and Alt+D there dials;
# - D alone dials with the focus on the checked radio button (reached by Tab);
# - Tab on to the port box, Alt+Down and F4 open its list and close it again
#   without touching the window, and Esc with the list open ends the program.
#
# Usage: controls.sh KUVORA VMODEM

# shellcheck source=lib.sh
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"

kuvora=$1
vmodem=$2

# The status list, in window coordinates: a point on each arrow strip, a
# point inside each arrow (black where the list can scroll that way, grey
# where it cannot), the left edge and width of its rows and the top of each
# of the three rows.
top_strip=(100 57)
bottom_strip=(100 127)
top_arrow=(100 57)
bottom_arrow=(100 127)
rows_left=18
rows_width=165
row_height=17
row_tops=(67 84 101)
# The middle of the prompt's "OK", from the prompt's bottom-right corner:
# the button stands at the right end of the prompt's bottom row.
ok_from_corner=(51 24)

can_scroll=000000
cannot_scroll=666666

e2e_start_xvfb
e2e_start_openbox
xdotool mousemove 0 0

# One modem for all the dials: it records the bytes of each after the last.
e2e_start_vmodem "$vmodem"
sent=

e2e_spawn kuvora "$kuvora" "/p$vmodem_pty" /n 5551234
kuvora_pid=$e2e_pid
main=$(e2e_wait_window '^Kuvora$')
e2e_focus "$main"

# Other windows of the program: the prompt, the tooltip, the port box's list.
other_window() { e2e_other_window "$kuvora_pid" "$main"; }
no_other_window() { ! other_window >/dev/null; }

# client_origin WINDOW: the screen position of the window's own area, as
# "X Y" (xdotool counts a window manager's frame into it).
client_origin() {
    local info
    info=$(xwininfo -id "$1" 2>/dev/null) || fail "window $1 is gone"
    echo "$(sed -n 's/.*Absolute upper-left X: *//p' <<<"$info")" \
        "$(sed -n 's/.*Absolute upper-left Y: *//p' <<<"$info")"
}

# region WINDOW X Y WIDTH HEIGHT FILE: that part of the window as the screen
# shows it, as raw pixels.
region() {
    local x y
    read -r x y < <(client_origin "$1")
    import -silent -window root -crop "$4x$5+$((x + $2))+$((y + $3))" +repage -depth 8 "rgb:$6"
}

row_shot() { # visible row (0-2) file
    region "$main" "$rows_left" "${row_tops[$1]}" "$rows_width" "$row_height" "$2"
}

same_shot() { cmp -s "$1" "$2"; }

# Where the list stands, from its arrows: at its first line with more below,
# or scrolled down to its last line.
list_at_top() {
    e2e_pixel_is "$main" "${top_arrow[@]}" $cannot_scroll && e2e_pixel_is "$main" "${bottom_arrow[@]}" $can_scroll
}
list_at_bottom() {
    e2e_pixel_is "$main" "${top_arrow[@]}" $can_scroll && e2e_pixel_is "$main" "${bottom_arrow[@]}" $cannot_scroll
}

# A row shows what the reference shot shows (once the list has settled).
row_shows() { # visible row, reference file
    row_shot "$1" "$e2e_dir/row-now"
    same_shot "$e2e_dir/row-now" "$2"
}

# dialled COMMAND: the modem got COMMAND and its line end after the dials
# before it, and the prompt is up.
dialled() {
    sent+="$1\\r\\n"
    e2e_expect_bytes "$vmodem_raw" "$sent" "the dial command $1"
    prompt=$(e2e_wait_window '^Informa.*o$')
}

# ended WHAT: the prompt has closed, the modem got the cancel text and the
# hang-up, and the window has the keyboard again.
ended() {
    e2e_wait_until 60 "the prompt to close ($1)" e2e_window_gone "$prompt"
    sent+='<cr>\000ATH\000'
    e2e_expect_bytes "$vmodem_raw" "$sent" "the end of the dial ($1)"
    e2e_running "$kuvora_pid" || fail "kuvora ended during the dial ($1)"
    e2e_focus "$main"
}

# 1. The close button's tooltip: a window of the program's own that the
# window manager leaves alone, up while the pointer rests on the button.
read -r x y < <(client_origin "$main")
xdotool mousemove $((x + Sairbt[0] - 1)) $((y + Sairbt[1]))
xdotool mousemove $((x + Sairbt[0])) $((y + Sairbt[1]))
e2e_wait_until 60 "the close button's tooltip" other_window >/dev/null
tip=$(other_window)
xwininfo -id "$tip" | grep -q 'Override Redirect State: yes' ||
    fail "the window that came up over the close button is not a tooltip"
xdotool mousemove $((x + Image1[0])) $((y + Image1[1]))
e2e_wait_until 60 "the tooltip to go when the pointer leaves the close button" no_other_window
e2e_running "$kuvora_pid" || fail "kuvora ended while the pointer was on the close button"

# 2. "Pulso" by mouse, a dial by mouse, the prompt's "OK" by mouse.
e2e_click "$main" "${Pulso[@]}"
e2e_click "$main" "${Discar[@]}"
dialled ATDP5551234
read -r x y < <(client_origin "$prompt")
e2e_geometry "$prompt"
ok_x=$((x + WIDTH - ok_from_corner[0])) ok_y=$((y + HEIGHT - ok_from_corner[1]))
xdotool mousemove "$ok_x" "$ok_y"
e2e_wait_until 30 "the pointer to reach the prompt's OK" e2e_pointer_at "$ok_x" "$ok_y"
xdotool click 1
ended "the prompt's OK clicked"

# 3. The status list: four lines, the first three shown.
e2e_wait_until 60 "the status list to hold more lines than it shows" list_at_top
row_shot 0 "$e2e_dir/first-row"
row_shot 1 "$e2e_dir/second-row"
same_shot "$e2e_dir/first-row" "$e2e_dir/second-row" && fail "the status list's first two rows look alike"

# scrolled_and_back HOW DOWN_ACTION UP_ACTION: DOWN_ACTION shows the second
# line in the first row and leaves the list at its end, UP_ACTION brings the
# first line back.
scrolled_and_back() {
    local how=$1 down=$2 up=$3
    $down
    e2e_wait_until 60 "$how to scroll the status list down" list_at_bottom
    e2e_wait_until 60 "the second line in the first row after $how" row_shows 0 "$e2e_dir/second-row"
    $up
    e2e_wait_until 60 "$how to scroll the status list back up" list_at_top
    e2e_wait_until 60 "the first line back in the first row after $how" row_shows 0 "$e2e_dir/first-row"
}

strip_down() { e2e_click "$main" "${bottom_strip[@]}"; }
strip_up() { e2e_click "$main" "${top_strip[@]}"; }
scrolled_and_back "a click on the arrow strips" strip_down strip_up

wheel_down() { xdotool click 5; }
wheel_up() { xdotool click 4; }
read -r x y < <(client_origin "$main")
xdotool mousemove $((x + 100)) $((y + row_tops[1] + 8))
e2e_wait_until 30 "the pointer to reach the status list" e2e_pointer_at $((x + 100)) $((y + row_tops[1] + 8))
scrolled_and_back "the mouse wheel" wheel_down wheel_up

# A click on the last shown line gives the list the focus (and selects the
# line, so the rows look different now: only the arrows tell).
e2e_click "$main" 100 $((row_tops[2] + 8))
e2e_key Down
e2e_wait_until 60 "Down to scroll the status list down" list_at_bottom
e2e_key Up
e2e_wait_until 60 "Up to scroll the status list back up" list_at_top

# 4. "Tom" by mouse; in the number field a D is text, Alt+D dials.
e2e_click "$main" "${Tom[@]}"
e2e_click "$main" "${telefone[@]}"
e2e_key End d alt+d
dialled ATDT5551234d
e2e_focus "$prompt"
e2e_key Return
ended "Alt+D in the number field"

# 5. D alone on the checked radio button, reached from the number field by Tab.
e2e_click "$main" "${telefone[@]}"
e2e_key Tab d
dialled ATDT5551234d
e2e_focus "$prompt"
e2e_key Return
ended "D on the radio button"

# 6. The port box from the keyboard: Tab from the number field passes the
# checked radio button and reaches it; Alt+Down and F4 each open the list
# and close it again, and the window stays.
list_open() { other_window >/dev/null; }
e2e_click "$main" "${telefone[@]}"
e2e_key Tab Tab alt+Down
e2e_wait_until 60 "Alt+Down to open the port box's list" list_open
e2e_key F4
e2e_wait_until 60 "F4 to close the port box's list" no_other_window
e2e_key F4
e2e_wait_until 60 "F4 to open the port box's list" list_open
e2e_key alt+Down
e2e_wait_until 60 "Alt+Down to close the port box's list" no_other_window
e2e_running "$kuvora_pid" || fail "kuvora ended while the port box's list opened and closed"
xwininfo -id "$main" | grep -q 'Map State: IsViewable' || fail "the window went away with the port box's list"

# Esc with the list open ends the program, as Esc does anywhere.
e2e_key alt+Down
e2e_wait_until 60 "Alt+Down to open the port box's list again" list_open
e2e_key Escape
e2e_wait_exit "$kuvora_pid" "kuvora, after Esc with the port box's list open"

# No dial came of any of it.
e2e_expect_bytes "$vmodem_raw" "$sent" "the three dials and nothing more"
echo "PASS: the controls by mouse and keyboard"
