# Kuvora - telephone dialler. SPDX-License-Identifier: GPL-3.0-or-later
# shellcheck shell=bash source-path=SCRIPTDIR
#
# Command lines as a host or the desktop passes them, one row each: what
# comes of them on a real X server with openbox. A host passes its user's
# text as the number, so neither Qt's own options (-display, -platform,
# -qwindowgeometry, -reverse) nor our own words (--help, --version, a tel:
# link) may act among its options: they are text like any other. Our words
# act only alone. "/p/" names no path and keeps the port.
#
# COM2, where a start with no "/p" dials, is mapped to a virtual modem, so
# every row's dial reaches it. For each row: whether the window comes up,
# centred; what the number field holds (read as a screen reader reads it);
# the dial command the modem gets before the prompt (then the whole dial once
# the prompt is closed with Enter), or none; and for rows with no dial,
# whether the status list looks as in a start with no arguments (a mirrored
# layout puts its line on the right).
#
# Usage: host_line.sh KUVORA VMODEM

here=$(dirname "${BASH_SOURCE[0]}")
# shellcheck source=atspi.sh
source "$here/atspi.sh"
atspi_private_session "$@"
# shellcheck source=lib.sh
source "$here/lib.sh"

kuvora=$1
vmodem=$2
atspi_check_reader

# The status list's area, in window coordinates.
list_area=(16 52 169 81)
user_map=$XDG_CONFIG_HOME/kuvora/portas.conf
mkdir -p "${user_map%/*}"
export XDG_CONFIG_DIRS=$e2e_dir/system

# list_shot WINDOW FILE: the status list's area as e2e_shot prints it.
list_shot() {
    e2e_shot "$1" "$e2e_dir/window.shot"
    awk -v x0="${list_area[0]}" -v y0="${list_area[1]}" -v w="${list_area[2]}" -v h="${list_area[3]}" \
        '$1 >= x0 && $1 < x0 + w && $2 >= y0 && $2 < y0 + h' "$e2e_dir/window.shot" >"$2"
}

# shown_or_ended NAME_REGEX PID: a window of that name is shown, or the
# process has ended (and will show none).
shown_or_ended() {
    xdotool search --onlyvisible --name "$1" >/dev/null 2>&1 || e2e_ended "$2"
}

# prompt_shown: the dial's prompt (its caption is "Informação", matched
# without the accented letters) is on the screen.
prompt_shown() {
    xdotool search --onlyvisible --name '^Informa.*o$' >/dev/null 2>&1
}

# row "ARGUMENTS" WINDOW FIELD DIAL LIST
#   ARGUMENTS  the command line after the program's name, split at blanks
#   WINDOW     "centred": the window comes up centred on the screen;
#              "none": the program prints and ends with status 0, showing nothing
#   FIELD      the number field's text once the window is up
#   DIAL       the dial command the modem gets at start ("-": nothing at all)
#   LIST       "plain": the status list looks as with no arguments; "-": not compared
row_index=-1
row() {
    # The first row, the others' reference, in every group of rows.
    row_index=$((row_index + 1))
    ((row_index == 0)) || e2e_row_selected $((row_index - 1)) || return 0
    local -a arguments
    read -ra arguments <<<"$1"
    local window=$2 field=$3 dial=$4 list=$5 what="kuvora $1"

    e2e_start_vmodem "$vmodem" --once
    printf '[portas]\nCOM2=%s\n' "$vmodem_pty" >"$user_map"
    e2e_spawn kuvora "$kuvora" "${arguments[@]}"
    local kuvora_pid=$e2e_pid

    if [[ $window == none ]]; then
        e2e_wait_exit "$kuvora_pid" "$what: to print and end"
        grep -q . "$e2e_dir/kuvora.log" || fail "$what: printed nothing"
        [[ ! -s $vmodem_raw ]] || fail "$what: bytes were written"
        e2e_stop "$vmodem_pid"
        echo "ok: $what"
        return
    fi

    if [[ $dial != - ]]; then
        # A window that comes up first means that no prompt will.
        e2e_wait_until 60 "$what: the dial's prompt" shown_or_ended '^(Informa.*o|Kuvora)$' "$kuvora_pid"
        e2e_running "$kuvora_pid" || fail "$what: kuvora ended with no prompt and no window"
        prompt_shown || fail "$what: the window came up with no dial"
        e2e_expect_bytes "$vmodem_raw" "$dial"'\r\n' "$what: the dial command before the prompt"
        local prompt
        prompt=$(e2e_wait_window '^Informa.*o$')
        e2e_focus "$prompt"
        e2e_key Return
        e2e_wait_exit "$vmodem_pid" "$what: the port to be closed (the virtual modem to end)"
        e2e_expect_bytes "$vmodem_raw" "$dial"'\r\n<cr>\000ATH\000' "$what: the whole dial"
    fi

    e2e_wait_until 60 "$what: the window" shown_or_ended '^Kuvora$' "$kuvora_pid"
    e2e_running "$kuvora_pid" || fail "$what: kuvora ended with no window"
    local main
    main=$(e2e_wait_window '^Kuvora$')
    e2e_centred "$main" 10 || fail "$what: the window is not centred: $(xdotool getwindowgeometry "$main" | tr -s '\n ' ' ')"
    local text
    text=$("$atspi_python" "$atspi_reader" text 60 Kuvora Telefone: 2>"$e2e_dir/reader.log") ||
        fail "$what: could not read the number field"
    [[ $text == "$field" ]] || fail "$what: the number field holds '$text', not '$field'"
    if [[ $dial == - ]]; then
        [[ ! -s $vmodem_raw ]] || fail "$what: bytes were written with no dial"
    fi
    if [[ $list == plain ]]; then
        if [[ -z ${plain_list:-} ]]; then
            plain_list=$e2e_dir/plain-list.shot
            list_shot "$main" "$plain_list"
        else
            list_shot "$main" "$e2e_dir/list.shot"
            cmp -s "$plain_list" "$e2e_dir/list.shot" || fail "$what: the status list looks otherwise than with no arguments"
        fi
    fi
    e2e_stop "$kuvora_pid"
    [[ $dial != - ]] || e2e_stop "$vmodem_pid"
    echo "ok: $what"
}

e2e_start_xvfb
e2e_start_openbox
e2e_start_atspi
# Nothing under the pointer: the controls' looks do not change with it.
e2e_pointer_to 0 0

# The first row's status list is the one the others are compared with.
# (Run as groups of rows, each group starts with it.)
#   arguments                      window   field          dial            list
row ""                             centred  ""             -               plain
# Qt's own options are a host's text.
row "/n -display /a"               centred  "-display"     ATDT-display    -
row "/n -platform /a"              centred  "-platform"    ATDT-platform   -
row "-qwindowgeometry 100x100+0+0" centred  ""             -               plain
row "-reverse"                     centred  ""             -               plain
# Our own words act only alone.
row "/n --version /a"              centred  "--version"    ATDT--version   -
row "/n 5551234 /a --help"         centred  "5551234"      ATDT5551234     -
row "/n --portas"                  centred  "--portas"     -               plain
row "tel:5551234 /a"               centred  ""             ATDT            -
row "/n tel:5551234"               centred  "tel:5551234"  -               plain
row "tel:5551234"                  centred  "5551234"      -               plain
row "--version"                    none     ""             -               -
# A path option needs a path.
row "/p/ /n 5551234 /a"            centred  "5551234"      ATDT5551234     -
echo "PASS: host command lines"
