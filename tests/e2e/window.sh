# Kuvora - telephone dialler. SPDX-License-Identifier: GPL-3.0-or-later
# shellcheck shell=bash source-path=SCRIPTDIR
#
# The frameless window on a real X server, first with no window manager (the
# window follows the pointer itself), then under openbox (which moves it):
# a drag in the top 21 rows moves the window by the pointer's travel, one
# from row 21 does not, one from the close button's left column does; a
# right-click on the picture after the pointer has moved over it opens the
# menu whose "So&bre..." shows the About box; a click on the band that does
# not drag leaves the next click alone; the close button, Esc and the
# window manager's close request end the program with status 0.
#
# Usage: window.sh KUVORA VMODEM

# shellcheck source=lib.sh
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"

kuvora=$1

# Window coordinates: in the drag band, in row 21 just below it, and in the
# close button's left column.
band=(130 10)
row21=(130 21)
button_edge=(261 10)

window_at() { # window x y
    [[ $(e2e_origin "$1") == "$2 $3" ]]
}

# drag WINDOW X Y DX DY EXPECT_X EXPECT_Y: a left press at X,Y of the window,
# the pointer carried by DX,DY over the screen, held until the window's
# corner is at EXPECT_X,EXPECT_Y, then released there.
#
# The pointer first steps by 8 pixels each way, past the drag distance
# (10 pixels both ways together, Qt's default), and rests: the move starts
# there. A window manager counts it from where the pointer is when it takes
# it over, so that step may not count (the corner may end that step, and at
# most a pixel more, short of the travel). While it waits, the pointer
# twitches by a pixel and back, so that a manager that takes the move over
# after the pointer has arrived still sees it move.
drag() {
    local window=$1 x=$2 y=$3 dx=$4 dy=$5 ex=$6 ey=$7 wx wy
    read -r wx wy < <(e2e_origin "$window")
    local sx=$((wx + x)) sy=$((wy + y))
    local tx=$((sx + dx)) ty=$((sy + dy))
    local stepx=$(((dx > 0) - (dx < 0))) stepy=$(((dy > 0) - (dy < 0)))
    e2e_pointer_to "$sx" "$sy"
    xdotool mousedown 1
    xdotool mousemove $((sx + 8 * stepx)) $((sy + 8 * stepy))
    sleep 0.3
    xdotool mousemove $((sx + dx / 2)) $((sy + dy / 2))
    xdotool mousemove "$tx" "$ty"
    if ! e2e_try_until 60 dragged; then
        xdotool mouseup 1
        fail "a drag from $x,$y by $dx,$dy left the window at $(e2e_origin "$window"), not at $ex $ey"
    fi
    xdotool mouseup 1
}

# dragged: within drag above, the window's corner has come to EXPECT_X,EXPECT_Y
# (or short of it by the first step of a move); if not yet, the pointer twitches.
dragged() {
    window_at "$window" "$ex" "$ey" ||
        { [[ $ex != "$wx" || $ey != "$wy" ]] && short_by_first_step; } ||
        { xdotool mousemove $((tx + 1)) "$ty" mousemove "$tx" "$ty" && false; }
}

short_by_first_step() {
    window_at "$window" $((ex - 8 * stepx)) $((ey - 8 * stepy)) ||
        window_at "$window" $((ex - 9 * stepx)) $((ey - 9 * stepy))
}

start_kuvora() {
    e2e_spawn kuvora "$kuvora"
    kuvora_pid=$e2e_pid
    main=$(e2e_wait_window '^Kuvora$')
    e2e_focus "$main"
}

# One pass over the window, with or without a window manager.
run_pass() {
    local how=$1 x y

    start_kuvora
    read -r x y < <(e2e_origin "$main")

    drag "$main" "${band[@]}" 60 45 $((x + 60)) $((y + 45))
    read -r x y < <(e2e_origin "$main")

    # Events arrive in order: had the drag from row 21 moved the window, the
    # next drag, pressed where the band was, could not end where it should.
    drag "$main" "${row21[@]}" 50 40 "$x" "$y"
    drag "$main" "${band[@]}" -30 -20 $((x - 30)) $((y - 20))
    read -r x y < <(e2e_origin "$main")

    drag "$main" "${button_edge[@]}" -40 25 $((x - 40)) $((y + 25))
    read -r x y < <(e2e_origin "$main")
    e2e_running "$kuvora_pid" || fail "$how: a drag from the close button's left column ended the program"

    # The menu is attached once the pointer has moved over the picture.
    e2e_pointer_to $((x + Image1[0] - 5)) $((y + Image1[1]))
    e2e_pointer_to $((x + Image1[0])) $((y + Image1[1]))
    local windows_before
    windows_before=$(xdotool search --onlyvisible --name '' 2>/dev/null | sort)
    xdotool click 3
    e2e_wait_until 30 "$how: the menu to open" menu_opened "$windows_before"
    e2e_key b
    local about
    about=$(e2e_wait_window '^Informa.*o$')
    [[ $(e2e_transient_for "$about") == "$main" ]] || fail "$how: the About box is not transient for the window"
    e2e_centred "$about" 40 || fail "$how: the About box is not centred on the screen"
    e2e_focus "$about"
    e2e_key Return
    e2e_wait_until 60 "$how: the About box to close" e2e_window_gone "$about"
    e2e_running "$kuvora_pid" || fail "$how: kuvora ended with the About box"
    window_at "$main" "$x" "$y" || fail "$how: the window moved during the About box"

    # A click on the band that does not drag leaves the next click alone.
    e2e_click "$main" "${band[@]}"
    window_at "$main" "$x" "$y" || fail "$how: a click on the band moved the window"
    e2e_click "$main" "${Sairbt[@]}"
    e2e_wait_exit "$kuvora_pid" "$how: kuvora, after a click on the band and then on the close button"

    start_kuvora
    e2e_key Escape
    e2e_wait_exit "$kuvora_pid" "$how: kuvora, after Esc"

    if [[ $how == openbox ]]; then
        # The window manager's close request (openbox binds it to Alt+F4).
        start_kuvora
        e2e_key alt+F4
        e2e_wait_exit "$kuvora_pid" "$how: kuvora, after the window manager's close request"
    fi
    echo "PASS: window handling, $how"
}

# A new visible window has come up under the pointer.
menu_opened() { # windows before
    local now
    now=$(xdotool search --onlyvisible --name '' 2>/dev/null | sort)
    [[ -n $(comm -13 <(echo "$1") <(echo "$now")) ]]
}

e2e_start_xvfb
# Without a window manager first: one that has run leaves its properties on
# the root window, and Qt would then hand moves to a manager that is gone.
run_pass "no window manager"
e2e_start_openbox
run_pass "openbox"
