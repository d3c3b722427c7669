# Kuvora - telephone dialler. SPDX-License-Identifier: GPL-3.0-or-later
# shellcheck shell=bash source-path=SCRIPTDIR
#
# The window at 200 % (QT_SCALE_FACTOR=2) on a real X server, taken from the
# screen: twice the size in screen pixels, and the picture drawn for that
# density, not the 1x picture smoothed: the title band holds only its flat
# colours (frame grey, the light line under the top bar, the title's black)
# and the outline is two rows of plain black.
#
# Usage: hidpi.sh KUVORA VMODEM
# Needs ImageMagick's import (Debian imagemagick).

# shellcheck source=lib.sh
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"

kuvora=$1

command -v import >/dev/null || fail "ImageMagick's import is not installed (Debian imagemagick)"
export QT_ENABLE_HIGHDPI_SCALING=1 QT_SCALE_FACTOR=2

# colours WINDOW WIDTHxHEIGHT+X+Y: the colours in that part of the window on
# the screen, one "RRGGBB" a line, each once.
colours() {
    local X Y WIDTH HEIGHT
    e2e_geometry "$1"
    local w=${2%%x*} rest=${2#*x}
    local h=${rest%%+*} x=${rest#*+}
    local y=${x#*+}
    x=${x%%+*}
    import -silent -window root -crop "${w}x${h}+$((X + x))+$((Y + y))" +repage -depth 8 txt:- |
        sed -n 's/^[0-9]*,[0-9]*:.*#\([0-9A-Fa-f]\{6\}\).*/\1/p' | tr a-f A-F | sort -u
}

window_size() { # window
    local X Y WIDTH HEIGHT
    e2e_geometry "$1"
    echo "${WIDTH}x$HEIGHT"
}

# expect_colours WINDOW AREA WHAT COLOUR...: the area holds those colours and
# no other; it is taken again until it does, for the first paint may be late.
expect_colours() {
    local window=$1 area=$2 what=$3
    shift 3
    local expected got=
    expected=$(printf '%s\n' "$@" | sort -u)
    e2e_try_until 60 colours_are "$window" "$area" || fail "$what holds ${got//$'\n'/ }, not only $*"
}

colours_are() { # window area: within expect_colours, which has expected and got
    got=$(colours "$1" "$2") && [[ $got == "$expected" ]]
}

e2e_start_xvfb
e2e_spawn kuvora "$kuvora"
main=$(e2e_wait_window '^Kuvora$')

[[ $(window_size "$main") == 556x304 ]] || fail "the window is $(window_size "$main") at 200 %, not 556x304"
# Rows 5 to 19 of the picture from column 2 to 258 (short of the close button).
expect_colours "$main" 514x30+4+10 "the title band" B9B9B9 DEDEDE 000000
expect_colours "$main" 556x2+0+0 "the outline's top" 000000
expect_colours "$main" 2x304+0+0 "the outline's left side" 000000
echo "PASS: the window at 200 %"
