# Kuvora - telephone dialler. SPDX-License-Identifier: GPL-3.0-or-later
# shellcheck shell=bash source-path=SCRIPTDIR
#
# The boxes and the drag band under a window manager that people use, one
# manager a run (openbox, xfwm4, kwin_x11):
#
# - the prompt and the About box stand in the middle of the screen, frame
#   and all, where the manager put its frame, from the moment they show: the
#   first box with the frame the manager said it would give it, the next
#   with the frame the last one had (kwin places a box itself first, then
#   the program moves it once);
# - neither can be put away while the modem waits: the manager offers no
#   maximising and no resizing (_NET_WM_ALLOWED_ACTIONS), and a box it
#   minimises all the same comes back at once, with the keyboard;
# - a click on the main window while the prompt is up leaves the keyboard
#   with the prompt: Enter then confirms it;
# - a click on the drag band that does not drag leaves the next click alone.
#
# A manager that is not installed, or that cannot run here, skips the run
# (77), saying so.
#
# Usage: window_managers.sh KUVORA VMODEM MANAGER

# shellcheck source=lib.sh
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"

kuvora=$1
vmodem=$2
manager=$3

skip() {
    echo "SKIP: $*"
    exit 77
}

e2e_start_xvfb
case $manager in
    openbox) e2e_start_openbox ;;
    xfwm4)
        command -v xfwm4 >/dev/null || skip "xfwm4 is not installed (Debian xfwm4)"
        e2e_spawn xfwm4 xfwm4 --compositor=off --sm-client-disable
        e2e_try_until 60 e2e_has_wm || skip "xfwm4 did not start on Xvfb"
        ;;
    kwin_x11)
        command -v kwin_x11 >/dev/null || skip "kwin_x11 is not installed (Debian kwin-x11)"
        # No compositing: Xvfb has no GPU.
        e2e_spawn kwin env KWIN_COMPOSE=N kwin_x11 --replace
        e2e_try_until 60 e2e_has_wm || skip "kwin_x11 did not start on Xvfb"
        ;;
    *) fail "no window manager '$manager'" ;;
esac
xdotool mousemove 0 0

# frame_centred WINDOW: the window with the frame the manager put round it
# (_NET_FRAME_EXTENTS, none where it gives none) is in the middle of the
# screen, to the pixel that halving an odd size leaves.
frame_centred() {
    local info x y w h left=0 right=0 top=0 bottom=0 extents sw sh
    info=$(xwininfo -id "$1" 2>/dev/null) || fail "window $1 is gone"
    x=$(sed -n 's/.*Absolute upper-left X: *//p' <<<"$info")
    y=$(sed -n 's/.*Absolute upper-left Y: *//p' <<<"$info")
    w=$(sed -n 's/.*Width: *//p' <<<"$info")
    h=$(sed -n 's/.*Height: *//p' <<<"$info")
    extents=$(xprop -id "$1" _NET_FRAME_EXTENTS 2>/dev/null | sed -n 's/.*= *//p' | tr -d ,)
    [[ -z $extents ]] || read -r left right top bottom <<<"$extents"
    read -r sw sh < <(xdotool getdisplaygeometry)
    local dx=$((2 * (x - left) + w + left + right - sw)) dy=$((2 * (y - top) + h + top + bottom - sh))
    ((dx >= -1 && dx <= 1 && dy >= -1 && dy <= 1))
}

allowed() { # window
    xprop -id "$1" _NET_WM_ALLOWED_ACTIONS 2>/dev/null
}

has_allowed_actions() { # window
    allowed "$1" | grep -q '_NET_WM_ACTION_CLOSE'
}

viewable() { # window
    xwininfo -id "$1" 2>/dev/null | grep -q 'Map State: IsViewable'
}

# cannot_be_put_away WINDOW WHAT: the manager offers no maximising or
# resizing, and a box it minimises comes back with the keyboard.
cannot_be_put_away() {
    e2e_wait_until 30 "$2: the manager's allowed actions" has_allowed_actions "$1"
    local actions
    actions=$(allowed "$1")
    echo "$manager, $2: $actions"
    ! grep -q '_NET_WM_ACTION_MAXIMIZE\|_NET_WM_ACTION_RESIZE' <<<"$actions" ||
        fail "$manager offers to maximise or resize the $2: $actions"
    xdotool windowminimize "$1"
    e2e_wait_until 30 "$2 to come back after the manager minimised it" viewable "$1"
    e2e_wait_until 30 "$2 to have the keyboard back" e2e_has_focus "$1"
    e2e_wait_until 30 "$2 to stand in the middle again" frame_centred "$1"
}

# watch_frames / stayed: X's own record of the top-level windows (the
# managers' frames) from now on; whether none of those mapped since has been
# moved afterwards (a box that showed, then jumped to its place).
watch_frames() {
    [[ -z ${xev_pid:-} ]] || e2e_stop "$xev_pid"
    e2e_spawn xev xev -root -event substructure -event property
    xev_pid=$e2e_pid
    local mark=KUVORA_MARK_$RANDOM
    e2e_wait_until 30 "xev to watch the screen" mark_seen "$mark"
}

mark_seen() { # mark
    xprop -root -f "$1" 8s -set "$1" x
    grep -q "$1" "$e2e_dir/xev.log"
}

stayed() {
    awk '
        /^(MapNotify|ConfigureNotify) event/ { kind = $1; next }
        kind != "" && match($0, /window 0x[0-9a-f]+/) {
            w = substr($0, RSTART + 7, RLENGTH - 7)
            if (kind == "ConfigureNotify" && match($0, /\(-?[0-9]+,-?[0-9]+\)/)) {
                p = substr($0, RSTART, RLENGTH)
                if ((w in mapped) && (w in at) && p != at[w]) { print "frame " w " moved from " at[w] " to " p; moved = 1 }
                at[w] = p
            }
            if (kind == "MapNotify") mapped[w] = 1
            kind = ""
        }
        END { exit moved }' "$e2e_dir/xev.log"
}

# kwin places a dialog itself as it maps it, wherever the program asked: the
# box is then moved once, to the middle.
stays_where_shown() {
    [[ $manager == kwin_x11 ]] || stayed
}

e2e_start_vmodem "$vmodem" --once
e2e_spawn kuvora "$kuvora" "/p$vmodem_pty" /n 5551234
kuvora_pid=$e2e_pid
main=$(e2e_wait_window '^Kuvora$')
e2e_wait_until 30 "the window in the middle" frame_centred "$main"
e2e_focus "$main"

# The prompt.
watch_frames
e2e_key Return
prompt=$(e2e_wait_window '^Informa.*o$')
e2e_expect_bytes "$vmodem_raw" 'ATDT5551234\r\n' "the dial command"
e2e_wait_until 30 "the prompt to stand in the middle, frame and all" frame_centred "$prompt"
stays_where_shown || fail "the prompt showed, then moved to its place"
e2e_wait_until 30 "the prompt to have the keyboard" e2e_has_focus "$prompt"
cannot_be_put_away "$prompt" prompt

# A click on the main window: the keyboard stays with the prompt, or comes
# back to it.
read -r x y < <(e2e_origin "$main")
e2e_pointer_to $((x + Image1[0])) $((y + Image1[1]))
xdotool click 1
e2e_wait_until 30 "the prompt to have the keyboard after a click on the window" e2e_has_focus "$prompt"
e2e_key Return
e2e_wait_until 30 "the prompt to close on Enter" e2e_window_gone "$prompt"
e2e_wait_exit "$vmodem_pid" "the port to be closed (the virtual modem to end)"
e2e_expect_bytes "$vmodem_raw" 'ATDT5551234\r\n<cr>\000ATH\000' "the whole dial"

# The About box: the frame is known from the prompt's, so it shows where it
# stays.
e2e_wait_until 30 "the window to have the keyboard back" e2e_has_focus "$main"
read -r x y < <(e2e_origin "$main")
e2e_pointer_to $((x + Image1[0] - 5)) $((y + Image1[1]))
e2e_pointer_to $((x + Image1[0])) $((y + Image1[1]))
xdotool click 3
e2e_wait_until 30 "the picture's menu" e2e_other_window_shown "$kuvora_pid" "$main"
watch_frames
e2e_key b
about=$(e2e_wait_window '^Informa.*o$')
e2e_wait_until 30 "the About box to stand in the middle, frame and all" frame_centred "$about"
stays_where_shown || fail "the About box showed, then moved to its place"
e2e_wait_until 30 "the About box to have the keyboard" e2e_has_focus "$about"
cannot_be_put_away "$about" "About box"
e2e_key Escape
e2e_wait_until 30 "the About box to close on Esc" e2e_window_gone "$about"
e2e_running "$kuvora_pid" || fail "the program ended with the About box"

# A click on the band, then one on the close button: it closes.
e2e_wait_until 30 "the window to have the keyboard back" e2e_has_focus "$main"
e2e_click "$main" 130 10
e2e_click "$main" "${Sairbt[@]}"
e2e_wait_exit "$kuvora_pid" "the program to end on a click on the close button after one on the band"
echo "PASS: the boxes and the drag band under $manager"
