# Kuvora - telephone dialler. SPDX-License-Identifier: GPL-3.0-or-later
# shellcheck shell=bash source-path=SCRIPTDIR
#
# A host starts kuvora with the port, the number and "/a": the dial runs
# before the main window first appears. Its prompt is the first thing on the
# screen; the window comes up once the prompt is closed, holding that dial.
#
# Usage: autodial.sh KUVORA VMODEM

# shellcheck source=lib.sh
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"

kuvora=$1
vmodem=$2

main_shown() {
    xdotool search --onlyvisible --name '^Kuvora$' >/dev/null 2>&1
}

# autodial MODE_OPTION EXPECTED_COMMAND
autodial() {
    e2e_start_vmodem "$vmodem" --once
    e2e_spawn kuvora "$kuvora" "/p$vmodem_pty" /n 5551234 "$1" /a
    local kuvora_pid=$e2e_pid

    local prompt
    prompt=$(e2e_wait_window '^Informa.*o$')
    e2e_expect_bytes "$vmodem_raw" "$2"'\r\n' "the dial command before the prompt"
    ! main_shown || fail "the main window came up before the prompt was closed"
    local owner
    owner=$(e2e_transient_for "$prompt")

    e2e_focus "$prompt"
    e2e_key Return
    e2e_wait_exit "$vmodem_pid" "the port to be closed (the virtual modem to end)"
    e2e_expect_bytes "$vmodem_raw" "$2"'\r\n<cr>\000ATH\000' "the whole dial"
    local main
    main=$(e2e_wait_window '^Kuvora$')
    # Shown before the window, the prompt belonged to no window of ours.
    [[ $owner != "$main" ]] || fail "the auto-dial's prompt was transient for the main window"
    e2e_stop "$kuvora_pid"
}

e2e_start_xvfb
autodial /t1 ATDT5551234
autodial /t0 ATDP5551234

# A port that is no port: no prompt, the window comes up at once, nothing is written.
e2e_start_vmodem "$vmodem"
e2e_spawn kuvora "$kuvora" /p0 /n 5551234 /a
main=$(e2e_wait_window '^Kuvora$')
if xdotool search --onlyvisible --name '^Informa.*o$' >/dev/null 2>&1; then
    fail "a prompt came up for a port that failed to open"
fi
[[ ! -s $vmodem_raw ]] || fail "bytes were written for a port that failed to open"
# A display that does not answer: the prompt could not show, so nothing may
# reach the modem, however early the dial would otherwise start.
# no_display WHAT VARIABLE=VALUE...
no_display() {
    e2e_start_vmodem "$vmodem"
    local status=0
    env "${@:2}" timeout 60 "$kuvora" "/p$vmodem_pty" /n 5551234 /a \
        >"$e2e_dir/no-display.log" 2>&1 || status=$?
    # Said in the program's own line, never by a crash or Qt's abort.
    ((status == 2)) || fail "$1: status $status, not 2: $(cat "$e2e_dir/no-display.log")"
    grep -q '^kuvora: ' "$e2e_dir/no-display.log" || fail "$1: no line of the program's: $(cat "$e2e_dir/no-display.log")"
    sleep 1 # what was written has reached the virtual modem
    [[ ! -s $vmodem_raw ]] || fail "$1: bytes were written with no display for the prompt"
}
free_display=$((${DISPLAY#:} + 100))
while [[ -e /tmp/.X11-unix/X$free_display ]]; do free_display=$((free_display + 1)); done
no_display "an X display with no server" QT_QPA_PLATFORM=xcb DISPLAY=":$free_display"
no_display "a Wayland socket that is not there" QT_QPA_PLATFORM=wayland \
    XDG_RUNTIME_DIR="$XDG_RUNTIME_DIR" WAYLAND_DISPLAY="$e2e_dir/no-such-wayland"
# The server answers, but Qt cannot take the screen DISPLAY names (this
# server has one): the dial waits for Qt, which fails, and nothing is sent.
no_display "a screen the server has not" DISPLAY="$DISPLAY.1"
no_display "a screen the server has not, on xcb" QT_QPA_PLATFORM=xcb DISPLAY="$DISPLAY.1"
no_display "a negative screen" DISPLAY="$DISPLAY.-1"
no_display "a screen beyond int" DISPLAY="$DISPLAY.2147483648"
# No display at all: one line of the program's own, status 2, nothing sent.
for options in "" "/a"; do
    status=0
    env DISPLAY= timeout 60 "$kuvora" "/p$vmodem_pty" /n 5551234 $options >"$e2e_dir/none.log" 2>&1 || status=$?
    ((status == 2)) || fail "no display, options '$options': status $status, not 2: $(cat "$e2e_dir/none.log")"
    [[ $(wc -l <"$e2e_dir/none.log") -eq 1 ]] && grep -q '^kuvora: .*DISPLAY.*WAYLAND_DISPLAY' "$e2e_dir/none.log" ||
        fail "no display, options '$options': not the one line: $(cat "$e2e_dir/none.log")"
done
[[ ! -s $vmodem_raw ]] || fail "bytes were written with no display at all"
echo "PASS: auto-dial"
