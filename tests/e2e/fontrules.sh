# Kuvora - telephone dialler. SPDX-License-Identifier: GPL-3.0-or-later
# shellcheck shell=bash source-path=SCRIPTDIR
#
# The user's own fontconfig rules keep applying to the window: with a rule in
# ~/.config/fontconfig/fonts.conf that turns antialiasing off, the digits
# typed into the number field are drawn in its two colours alone; without
# it, in shades between them.
#
# Usage: fontrules.sh KUVORA
# Needs ImageMagick's import (Debian imagemagick).

# shellcheck source=lib.sh
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"

kuvora=$1

command -v import >/dev/null || fail "ImageMagick's import is not installed (Debian imagemagick)"

# colours_of_typed_number: starts the program, types a number into its field
# and prints how many colours the inside of the field shows.
colours_of_typed_number() {
    e2e_spawn kuvora "$kuvora"
    local pid=$e2e_pid main
    main=$(e2e_wait_window '^Kuvora$')
    e2e_focus "$main"
    e2e_type 8888
    # The digits without the text cursor: a click on the status list takes
    # the focus, and the field is drawn again no longer lit, without it (after
    # the keys, which came first).
    e2e_click "$main" "${Status[@]}"
    e2e_wait_until 60 "the number field to lose the focus" e2e_pixel_is "$main" 250 37 D6D6D6
    e2e_shot "$main" "$e2e_dir/shot"
    e2e_stop "$pid"
    # The field is at (64, 28), 201 pixels wide: inside its frame, where the digits are.
    awk '$1 >= 67 && $1 < 120 && $2 >= 31 && $2 < 44 { print $3 }' "$e2e_dir/shot" | sort -u | wc -l
}

e2e_start_xvfb
e2e_start_openbox

smooth=$(colours_of_typed_number)
((smooth > 3)) || fail "the digits showed $smooth colours with the system's rules (antialiased: more than 3)"

mkdir -p "$XDG_CONFIG_HOME/fontconfig"
cat >"$XDG_CONFIG_HOME/fontconfig/fonts.conf" <<'RULES'
<?xml version="1.0"?>
<!DOCTYPE fontconfig SYSTEM "urn:fontconfig:fonts.dtd">
<fontconfig>
  <match target="font"><edit name="antialias" mode="assign"><bool>false</bool></edit></match>
</fontconfig>
RULES
sharp=$(colours_of_typed_number)
((sharp <= 2)) || fail "the digits showed $sharp colours with antialiasing turned off by the user (2 at most)"
echo "PASS: the user's fontconfig rules"
