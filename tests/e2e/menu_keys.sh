# Kuvora - telephone dialler. SPDX-License-Identifier: GPL-3.0-or-later
# shellcheck shell=bash source-path=SCRIPTDIR
#
# The About box from the keyboard: with the window active and no box up, the
# Menu key and Shift+F10 open the picture's menu at the middle of the
# picture, wherever the pointer is and whether or not the menu is attached
# for the mouse; its entry is chosen, so that Enter shows the About box. A
# screen reader, following the focus through AT-SPI (see atspi.sh), learns
# the menu and its one entry.
#
# Usage: menu_keys.sh KUVORA VMODEM

here=$(dirname "${BASH_SOURCE[0]}")
# shellcheck source=atspi.sh
source "$here/atspi.sh"
atspi_private_session "$@"
# shellcheck source=lib.sh
source "$here/lib.sh"

kuvora=$1
python=$atspi_python
reader=$atspi_reader

# The picture's middle, in window coordinates.
middle=(139 76)

atspi_check_reader

e2e_start_xvfb
e2e_start_openbox
e2e_start_atspi
xdotool mousemove 0 0

e2e_spawn kuvora "$kuvora" /n 5551234
kuvora_pid=$e2e_pid
main=$(e2e_wait_window '^Kuvora$')
e2e_focus "$main"
read -r wx wy < <(e2e_origin "$main")

menu_at_middle() {
    local menu
    menu=$(e2e_other_window "$kuvora_pid" "$main") || return 1
    local X Y WIDTH HEIGHT
    e2e_geometry "$menu"
    ((X == wx + middle[0] && Y == wy + middle[1]))
}

# open_menu_with KEY WHAT: KEY opens the menu at the picture's middle, and a
# screen reader following the focus reads it.
open_menu_with() {
    local key=$1 what=$2
    : >"$e2e_dir/reader.log"
    e2e_spawn reader "$python" "$reader" menu 120
    local reader_pid=$e2e_pid
    e2e_wait_until 60 "the reader to follow the focus ($what)" grep -qx ready "$e2e_dir/reader.log"
    e2e_key "$key"
    e2e_wait_until 60 "the menu at the picture's middle ($what)" menu_at_middle
    e2e_wait_exit "$reader_pid" "the reader to read the menu ($what)"
    diff -u - "$e2e_dir/reader.log" >&2 <<'EOF' || fail "the menu as the screen reader read it ($what)"
ready
popup menu
  menu item "Sobre..." focused
EOF
}

# Focus in the number field, the pointer never over the window: Menu, then
# Enter takes the chosen entry.
open_menu_with Menu "the Menu key in the number field"
e2e_key Return
about=$(e2e_wait_window '^Informa.*o$')
e2e_focus "$about"
e2e_key Return
e2e_wait_until 60 "the About box to close" e2e_window_gone "$about"

# The status list focused by a click, the pointer then resting over the
# number field (which detaches the menu for the mouse): Shift+F10; Esc then
# closes the menu and nothing else.
e2e_focus "$main"
e2e_click "$main" "${Status[@]}"
e2e_pointer_to $((wx + telefone[0])) $((wy + telefone[1]))
open_menu_with shift+F10 "Shift+F10 on the status list"
e2e_key Escape
e2e_wait_until 60 "the menu to close" e2e_other_window_gone "$kuvora_pid" "$main"
e2e_running "$kuvora_pid" || fail "Esc in the menu ended the program"

# While a box is up, the keys open nothing.
e2e_focus "$main"
e2e_key Menu Return
about=$(e2e_wait_window '^Informa.*o$')
e2e_focus "$about"
e2e_key Menu shift+F10
sleep 1
(($(xdotool search --onlyvisible --pid "$kuvora_pid" 2>/dev/null | wc -l) == 2)) ||
    fail "a menu opened with the About box up"
e2e_key Return
e2e_wait_until 60 "the About box to close" e2e_window_gone "$about"
echo "PASS: the menu from the keyboard"
