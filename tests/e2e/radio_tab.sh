# Kuvora - telephone dialler. SPDX-License-Identifier: GPL-3.0-or-later
# shellcheck shell=bash source-path=SCRIPTDIR
#
# Only the checked radio button is a Tab stop, also after the arrow keys
# have carried the focus to the unchecked one: Tab from the number field to
# "Tom" (checked), Up to "Pulso", Shift+Tab back to the number field, and Tab
# lands on "Tom" again, not on "Pulso". The focused button shows it by its
# lit circle, read from the screen.
#
# Usage: radio_tab.sh KUVORA VMODEM

# shellcheck source=lib.sh
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"

kuvora=$1

# Window coordinates of a point inside each circle, away from the dot.
tom_circle=(201 78)
pulso_circle=(201 94)
lit=D6D6D6
idle=8F8F8F

e2e_start_xvfb
e2e_start_openbox
xdotool mousemove 0 0

e2e_spawn kuvora "$kuvora"
main=$(e2e_wait_window '^Kuvora$')
e2e_focus "$main"

focus_on() { # Tom or Pulso
    if [[ $1 == Tom ]]; then
        e2e_pixel_is "$main" "${tom_circle[@]}" $lit && e2e_pixel_is "$main" "${pulso_circle[@]}" $idle
    else
        e2e_pixel_is "$main" "${pulso_circle[@]}" $lit && e2e_pixel_is "$main" "${tom_circle[@]}" $idle
    fi
}
neither() {
    e2e_pixel_is "$main" "${tom_circle[@]}" $idle && e2e_pixel_is "$main" "${pulso_circle[@]}" $idle
}

e2e_key Tab
e2e_wait_until 60 "Tab from the number field to reach Tom" focus_on Tom
e2e_key Up
e2e_wait_until 60 "Up on Tom to move the focus to Pulso" focus_on Pulso
e2e_key shift+Tab
e2e_wait_until 60 "Shift+Tab from Pulso to reach the number field" neither
e2e_key Tab
e2e_wait_until 60 "Tab from the number field to reach the checked Tom, not Pulso" focus_on Tom
echo "PASS: only the checked radio button is a Tab stop"
