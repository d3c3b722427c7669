# Kuvora - telephone dialler. SPDX-License-Identifier: GPL-3.0-or-later
# shellcheck shell=bash source-path=SCRIPTDIR
#
# Under a dark colour scheme (KDE's Breeze Dark, which Qt reads from
# kdeglobals itself when the desktop is KDE) the texts on the window's fixed
# light fills stay dark: the number, the port, the port list's entries, the
# status line, the captions, and the selected number and list entry, each
# with a contrast of at least 4.5:1 to its fill, measured on the screen. The
# dial's prompt, the system's own box, follows the dark scheme.
#
# Usage: dark_scheme.sh KUVORA VMODEM

# shellcheck source=lib.sh
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"

kuvora=$1
vmodem=$2
contrast=$(dirname "${BASH_SOURCE[0]}")/contrast.py

mkdir -p "$XDG_CONFIG_HOME"
cat >"$XDG_CONFIG_HOME/kdeglobals" <<'COLOURS'
[Colors:Button]
BackgroundNormal=49,54,59
ForegroundNormal=252,252,252

[Colors:Selection]
BackgroundNormal=61,174,233
ForegroundNormal=252,252,252

[Colors:Tooltip]
BackgroundNormal=49,54,59
ForegroundNormal=252,252,252

[Colors:View]
BackgroundAlternate=35,38,41
BackgroundNormal=27,30,32
ForegroundNormal=252,252,252

[Colors:Window]
BackgroundNormal=42,46,50
ForegroundNormal=252,252,252
COLOURS
export XDG_CURRENT_DESKTOP=KDE KDE_SESSION_VERSION=5

e2e_start_xvfb
e2e_start_openbox
e2e_start_vmodem "$vmodem" --once
xdotool mousemove 0 0

e2e_spawn kuvora "$kuvora" "/p$vmodem_pty" /n 5551234
kuvora_pid=$e2e_pid
main=$(e2e_wait_window '^Kuvora$')
e2e_focus "$main"

# measure WINDOW NAME:X0,Y0,X1,Y1...: the contrast of each area's text, once
# the areas show the same in two shots in a row (a list may still be fading
# in). The number field's text cursor blinks: it is kept out of every area.
measure() {
    local window=$1
    shift
    rm -f "$e2e_dir/areas"
    e2e_wait_until 60 "window $window to settle" settled "$window" "$@"
    python3 "$contrast" "$e2e_dir/shot" "$@" | tee -a "$e2e_dir/contrast.log" >&2
}
settled() { # WINDOW AREA...
    local window=$1 area box
    shift
    e2e_shot "$window" "$e2e_dir/shot"
    : >"$e2e_dir/areas.now"
    for area in "$@"; do
        IFS=, read -ra box <<<"${area##*:}"
        awk -v x0="${box[0]}" -v y0="${box[1]}" -v x1="${box[2]}" -v y1="${box[3]}" \
            '$1 >= x0 && $1 < x1 && $2 >= y0 && $2 < y1' "$e2e_dir/shot" >>"$e2e_dir/areas.now"
    done
    # The same for 0.3 s: a list fading in (Qt draws the steps of the fade
    # itself where there is no compositor) can show one step in two quick
    # shots.
    if [[ -f $e2e_dir/areas ]] && cmp -s "$e2e_dir/areas" "$e2e_dir/areas.now"; then
        (($(date +%s%3N) - areas_since >= 300))
        return
    fi
    mv "$e2e_dir/areas.now" "$e2e_dir/areas"
    areas_since=$(date +%s%3N)
    return 1
}

# The window as it comes up, all but the number, where the text cursor blinks.
measure "$main" port:203,53,248,68 status:18,64,90,79 \
    label:16,31,62,44 tone:213,73,240,88 pulse:213,89,248,104 ||
    fail "texts of the window unreadable under a dark scheme"
# The number once the status list has the focus: drawn without the cursor
# (and no longer lit), the status line selected.
e2e_click "$main" "${Status[@]}"
e2e_wait_until 60 "the number field to lose the focus" e2e_pixel_is "$main" 250 37 D6D6D6
measure "$main" number:66,31,140,45 "status, selected:18,64,90,79" ||
    fail "the number or the selected status line unreadable under a dark scheme"

# The open list: its entries in fixed black, the highlighted one readable.
e2e_click "$main" "${porta_arrow[@]}"
e2e_wait_until 60 "the port list to open" e2e_other_window_shown "$kuvora_pid" "$main"
list=$(e2e_other_window "$kuvora_pid" "$main")
e2e_geometry "$list"
frame=$(((HEIGHT - 4 * 13) / 2))
entry() { # index: the entry's area in the list's coordinates
    local top=$((frame + 13 * $1))
    echo "$((frame + 1)),$top,$((WIDTH - frame - 1)),$((top + 13))"
}
# The pointer on COM3 highlights it.
e2e_pointer_to $((X + WIDTH / 2)) $((Y + frame + 13 * 2 + 6))
measure "$list" "COM1:$(entry 0)" "COM2:$(entry 1)" "COM3, highlighted:$(entry 2)" "COM4:$(entry 3)" ||
    fail "the port list unreadable under a dark scheme"
e2e_click "$main" "${Image1[@]}"
e2e_wait_until 60 "the port list to close" e2e_window_gone "$list"

# The number selected.
e2e_click "$main" "${telefone[@]}"
e2e_key ctrl+a
measure "$main" "number, selected:67,33,105,43" || fail "the selected number unreadable under a dark scheme"

# The prompt keeps the scheme's own dark colours.
e2e_key Return
prompt=$(e2e_wait_window '^Informa.*o$')
prompt_is_dark() {
    e2e_shot "$prompt" "$e2e_dir/prompt"
    [[ $(cut -d' ' -f3 "$e2e_dir/prompt" | sort | uniq -c | sort -rn | awk 'NR == 1 { print toupper($2) }') == 2A2E32 ]]
}
e2e_wait_until 60 "the prompt in the dark scheme's window colour (2A2E32)" prompt_is_dark
e2e_focus "$prompt"
e2e_key Return
e2e_wait_exit "$vmodem_pid" "the port to be closed (the virtual modem to end)"
cat "$e2e_dir/contrast.log"
echo "PASS: readable texts under a dark scheme"
