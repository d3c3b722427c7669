# Kuvora - telephone dialler. SPDX-License-Identifier: GPL-3.0-or-later
# shellcheck shell=bash source-path=SCRIPTDIR
#
# The program's boxes and menu among the desktop's windows, under openbox:
#
# - an auto-dial's prompt, the only window on the screen, carries the
#   program's icon, the same as the main window's;
# - the prompt and the About box stand in the middle of the screen frame and
#   all, the window manager's title bar included;
# - the About box and the picture's menu are in the desktop's fonts (set here
#   by KDE's kdeglobals, which Qt reads itself): a monospace desktop font
#   makes them bigger than a proportional one of the same size, while the
#   main window, in its own face, looks the same under either;
# - a right or a middle click on "Pulso", "Tom" or the status list leaves the
#   focus in the number field: typing goes on there.
#
# Usage: boxes.sh KUVORA VMODEM

# shellcheck source=lib.sh
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"

kuvora=$1
vmodem=$2

e2e_start_xvfb
e2e_start_openbox
xdotool mousemove 0 0

# frame_centred WINDOW: the window with the frame the window manager put
# round it (_NET_FRAME_EXTENTS) is in the middle of the screen, to the pixel
# that halving an odd size leaves.
frame_centred() {
    local info x y w h left right top bottom sw sh
    info=$(xwininfo -id "$1" 2>/dev/null) || fail "window $1 is gone"
    x=$(sed -n 's/.*Absolute upper-left X: *//p' <<<"$info")
    y=$(sed -n 's/.*Absolute upper-left Y: *//p' <<<"$info")
    w=$(sed -n 's/.*Width: *//p' <<<"$info")
    h=$(sed -n 's/.*Height: *//p' <<<"$info")
    read -r left right top bottom < <(xprop -id "$1" _NET_FRAME_EXTENTS 2>/dev/null |
        sed -n 's/.*= *//p' | tr -d ,)
    [[ -n ${bottom:-} ]] || return 1
    read -r sw sh < <(xdotool getdisplaygeometry)
    local dx=$((2 * (x - left) + w + left + right - sw)) dy=$((2 * (y - top) + h + top + bottom - sh))
    ((dx >= -1 && dx <= 1 && dy >= -1 && dy <= 1))
}

icon_of() { # window
    xprop -id "$1" _NET_WM_ICON 2>/dev/null | md5sum
}

# 1. An auto-dial: its prompt alone on the screen, with the program's icon,
# centred frame and all.
e2e_start_vmodem "$vmodem" --once
e2e_spawn kuvora "$kuvora" "/p$vmodem_pty" /n 5551234 /a
kuvora_pid=$e2e_pid
prompt=$(e2e_wait_window '^Informa.*o$')
has_icon() { # window
    xprop -id "$1" _NET_WM_ICON 2>/dev/null | grep -q '_NET_WM_ICON(CARDINAL) = '
}
# Its properties may follow its mapping by a moment.
e2e_wait_until 30 "the auto-dial's prompt to carry an icon" has_icon "$prompt"
prompt_icon=$(icon_of "$prompt")
e2e_wait_until 30 "the auto-dial's prompt to stand in the middle, frame and all" frame_centred "$prompt"
e2e_focus "$prompt"
e2e_key Return
e2e_wait_exit "$vmodem_pid" "the port to be closed (the virtual modem to end)"
main=$(e2e_wait_window '^Kuvora$')
[[ $(icon_of "$main") == "$prompt_icon" ]] || fail "the prompt's icon is not the main window's"
e2e_stop "$kuvora_pid"

# 2. The desktop's fonts, monospace and then proportional: the menu's and the
# About box's widths under each, and the main window as it shows.
export XDG_CURRENT_DESKTOP=KDE KDE_SESSION_VERSION=5
mkdir -p "$XDG_CONFIG_HOME"

# with_desktop_font FACE: runs the program under that desktop font; leaves
# menu_width, about_area and the main window's picture in $e2e_dir/FACE.
with_desktop_font() {
    local face=$1
    # Sizes at which neither the menu's least width nor the box's wrapping
    # evens the two faces out.
    printf '[General]\nfont=%s,9,-1,5,50,0,0,0,0,0\nmenuFont=%s,16,-1,5,50,0,0,0,0,0\n' "$face" "$face" \
        >"$XDG_CONFIG_HOME/kdeglobals"
    xdotool mousemove 0 0
    e2e_spawn kuvora "$kuvora"
    kuvora_pid=$e2e_pid
    main=$(e2e_wait_window '^Kuvora$')
    e2e_focus "$main"
    # The number field's inside left out: its caret blinks.
    e2e_shot "$main" "$e2e_dir/shot"
    awk '!($1 >= 64 && $1 < 265 && $2 >= 28 && $2 < 47)' "$e2e_dir/shot" >"$e2e_dir/$face.window"

    local x y menu
    read -r x y < <(e2e_origin "$main")
    e2e_pointer_to $((x + Image1[0] - 5)) $((y + Image1[1]))
    e2e_pointer_to $((x + Image1[0])) $((y + Image1[1]))
    xdotool click 3
    e2e_wait_until 30 "the menu to open ($face)" e2e_other_window_shown "$kuvora_pid" "$main"
    menu=$(e2e_other_window "$kuvora_pid" "$main")
    menu_width=$(xwininfo -id "$menu" | sed -n 's/.*Width: *//p')
    e2e_key b
    local about
    about=$(e2e_wait_window '^Informa.*o$')
    # Its text is wrapped at a width of its own: more lines in a wider font.
    local about_width about_height
    read -r about_width about_height < <(xwininfo -id "$about" | sed -n 's/.*Width: *//p; s/.*Height: *//p' | paste -sd' ')
    about_area=$((about_width * about_height))
    e2e_wait_until 30 "the About box to stand in the middle, frame and all ($face)" frame_centred "$about"
    e2e_focus "$about"
    e2e_key Return
    e2e_wait_until 60 "the About box to close ($face)" e2e_window_gone "$about"
}

with_desktop_font "DejaVu Sans Mono"
mono_menu=$menu_width mono_about=$about_area
e2e_stop "$kuvora_pid"
with_desktop_font "DejaVu Sans"
((mono_menu > menu_width)) ||
    fail "the menu is not in the desktop's font: $mono_menu pixels wide in a monospace one, $menu_width in a proportional one"
((mono_about > about_area)) ||
    fail "the About box is not in the desktop's font: $mono_about square pixels in a monospace one, $about_area in a proportional one"
cmp -s "$e2e_dir/DejaVu Sans Mono.window" "$e2e_dir/DejaVu Sans.window" ||
    fail "the main window changed with the desktop's font"

e2e_stop "$kuvora_pid"

# 3. Clicks of the other buttons take no focus: what is typed after them goes
# on into the number field, and so into the dial command. The pointer comes
# from the number field, so the picture's menu is detached and none opens.
e2e_start_vmodem "$vmodem" --once
e2e_spawn kuvora "$kuvora" "/p$vmodem_pty" /n 555
kuvora_pid=$e2e_pid
main=$(e2e_wait_window '^Kuvora$')
e2e_focus "$main"

e2e_click "$main" "${telefone[@]}"
e2e_key End 1
e2e_click "$main" "${Pulso[@]}" 3
e2e_key 2
e2e_click "$main" "${Tom[@]}" 2
e2e_key 3
e2e_click "$main" "${Status[@]}" 3
e2e_key 4
e2e_click "$main" "${Status[@]}" 2
e2e_key 5
e2e_click "$main" "${Tom[@]}" 3
e2e_key 6 Return
prompt=$(e2e_wait_window '^Informa.*o$')
e2e_expect_bytes "$vmodem_raw" 'ATDT555123456\r\n' "the dial command typed round the clicks"
e2e_focus "$prompt"
e2e_key Return
e2e_wait_exit "$vmodem_pid" "the port to be closed (the virtual modem to end)"
echo "PASS: the boxes and the menu among the desktop's windows"
