# Kuvora - telephone dialler. SPDX-License-Identifier: GPL-3.0-or-later
# shellcheck shell=bash source-path=SCRIPTDIR
#
# The window as it comes up on an X screen, taken from the screen itself, has
# the colours that the window grabbed offscreen has at the same sample points
# (looks/window-start.txt); with the pointer over "Discar" the button is lit
# and raised.
#
# Usage: looks.sh KUVORA VMODEM
# Needs ImageMagick's import (Debian imagemagick).

# shellcheck source=lib.sh
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"

kuvora=$1
points=$(dirname "${BASH_SOURCE[0]}")/../looks/window-start.txt

command -v import >/dev/null || fail "ImageMagick's import is not installed (Debian imagemagick)"

# mismatches WINDOW EXPECTED: takes a shot and lists the expected points
# ("x y RRGGBB what") that it does not match.
mismatches() {
    e2e_shot "$1" "$e2e_dir/shot"
    awk 'NR == FNR { colour[$1 " " $2] = toupper($3); next }
         /^#/ || NF < 3 { next }
         colour[$1 " " $2] != toupper($3) { print "  " $0 ": got " colour[$1 " " $2] }' \
        "$e2e_dir/shot" "$2" >"$e2e_dir/mismatches"
    [[ ! -s $e2e_dir/mismatches ]]
}

expect_looks() { # WINDOW EXPECTED WHAT
    if ! e2e_try_until 60 mismatches "$1" "$2"; then
        cat "$e2e_dir/mismatches" >&2
        fail "$3"
    fi
}

e2e_start_xvfb
e2e_start_openbox
xdotool mousemove 0 0

e2e_spawn kuvora "$kuvora"
main=$(e2e_wait_window '^Kuvora$')
e2e_focus "$main"
expect_looks "$main" "$points" "the window at start differs from the grabbed window"

# Under the pointer, the dial button's face is lit and its bevel raised.
hover=$e2e_dir/hover
printf '%s\n' '196 107 9F9F9F Discar: face lit' '231 106 FFFFFF Discar: bevel top' \
    '195 118 FFFFFF Discar: bevel left' '231 130 000000 Discar: bevel bottom' \
    '267 118 000000 Discar: bevel right' >"$hover"
e2e_geometry "$main"
xdotool mousemove $((X + 205)) $((Y + 126))
expect_looks "$main" "$hover" "the dial button under the pointer"

xdotool mousemove 0 0
expect_looks "$main" "$points" "the window after the pointer left"
echo "PASS: looks"
