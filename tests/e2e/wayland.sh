# Kuvora - telephone dialler. SPDX-License-Identifier: GPL-3.0-or-later
# shellcheck shell=bash source-path=SCRIPTDIR
#
# Kuvora on Wayland: a private weston on its headless backend (no GPU, no
# display), Qt's wayland platform, and the program driven through AT-SPI, as
# a screen reader user drives it (weston's headless backend takes no input
# from outside). What the program says to the compositor is read from its own
# protocol log (WAYLAND_DEBUG=1).
#
# A dial started from the shown window puts up its prompt as a child of that
# window (xdg_toplevel.set_parent); an auto-dial's prompt comes before the
# window and belongs to none, and the window comes up after it. Each dial
# sends its exact bytes to the virtual modem.
#
# Usage: wayland.sh KUVORA VMODEM
# Needs weston (Debian weston) and Qt's wayland platform (qt6-wayland).

here=$(dirname "${BASH_SOURCE[0]}")
# shellcheck source=atspi.sh
source "$here/atspi.sh"
atspi_private_session "$@"
# shellcheck source=lib.sh
source "$here/lib.sh"

kuvora=$1
vmodem=$2
socket="kuvora-e2e"

atspi_check_reader

unset DISPLAY
export QT_QPA_PLATFORM=wayland WAYLAND_DISPLAY=$socket

e2e_start_weston "$socket"
e2e_start_atspi

# press WINDOW BUTTON: through AT-SPI, once the window is on the bus.
press() {
    "$atspi_python" "$atspi_reader" press 60 "$1" "$2" 2>>"$e2e_dir/reader.log" ||
        fail "could not press '$2' in '$1'"
}

# toplevel LOG TITLE: the protocol object of the last window given that title.
# WAYLAND_DEBUG writes an object as xdg_toplevel@N on Debian 12, and as
# xdg_toplevel#N with Debian 13's libwayland.
toplevel() {
    sed -n "s/.* -> \(xdg_toplevel[@#][0-9]*\)\.set_title(\"$2\")\$/\1/p" "$1" | tail -n1
}

# parent_of LOG TOPLEVEL: the object that TOPLEVEL was made a child of, if any.
parent_of() {
    sed -n "s/.* -> $2\.set_parent(\(xdg_toplevel[@#][0-9]*\))\$/\1/p" "$1" | tail -n1
}

has_toplevel() { # log title
    [[ -n $(toplevel "$1" "$2") ]]
}

# A dial by hand, from the shown window.
e2e_start_vmodem "$vmodem" --once
log=$e2e_dir/kuvora-by-hand.log
e2e_spawn kuvora-by-hand env WAYLAND_DEBUG=1 "$kuvora" "/p$vmodem_pty" /n 5551234
kuvora_pid=$e2e_pid
press Kuvora Discar
e2e_wait_until 60 "the prompt" has_toplevel "$log" 'Informação'
e2e_expect_bytes "$vmodem_raw" 'ATDT5551234\r\n' "the dial command before the prompt"
main=$(toplevel "$log" Kuvora)
prompt=$(toplevel "$log" 'Informação')
[[ -n $main ]] || fail "no window 'Kuvora' before the prompt"
[[ $(parent_of "$log" "$prompt") == "$main" ]] ||
    fail "the prompt ($prompt) is not a child of the window ($main): parent '$(parent_of "$log" "$prompt")'"
press 'Informação' OK
e2e_wait_exit "$vmodem_pid" "the port to be closed (the virtual modem to end)"
e2e_expect_bytes "$vmodem_raw" 'ATDT5551234\r\n<cr>\000ATH\000' "the whole dial by hand"
e2e_running "$kuvora_pid" || fail "kuvora ended during the dial"
e2e_stop "$kuvora_pid"

# An auto-dial: the prompt first, belonging to no window; the window after it.
e2e_start_vmodem "$vmodem" --once
log=$e2e_dir/kuvora-auto.log
e2e_spawn kuvora-auto env WAYLAND_DEBUG=1 "$kuvora" "/p$vmodem_pty" /n 5551234 /t0 /a
kuvora_pid=$e2e_pid
e2e_wait_until 60 "the auto-dial's prompt" has_toplevel "$log" 'Informação'
e2e_expect_bytes "$vmodem_raw" 'ATDP5551234\r\n' "the auto-dial's command before its prompt"
! has_toplevel "$log" Kuvora || fail "the window came up before the auto-dial's prompt was closed"
prompt=$(toplevel "$log" 'Informação')
[[ -z $(parent_of "$log" "$prompt") ]] || fail "the auto-dial's prompt was made a child of $(parent_of "$log" "$prompt")"
press 'Informação' OK
e2e_wait_exit "$vmodem_pid" "the port to be closed (the virtual modem to end)"
e2e_expect_bytes "$vmodem_raw" 'ATDP5551234\r\n<cr>\000ATH\000' "the whole auto-dial"
e2e_wait_until 60 "the window after the prompt" has_toplevel "$log" Kuvora
e2e_running "$kuvora_pid" || fail "kuvora ended after the auto-dial"
# An auto-dial on a connection the compositor hands over (WAYLAND_SOCKET, and
# no WAYLAND_DISPLAY):
# that socket is Qt's alone, so the dial waits for Qt, and the program does
# not abort for a socket taken from it; the prompt comes, then the bytes.
e2e_start_vmodem "$vmodem" --once
log=$e2e_dir/kuvora-socket.log
e2e_spawn kuvora-socket env -u WAYLAND_DISPLAY WAYLAND_DEBUG=1 python3 -c '
import os, socket, sys
line = socket.socket(socket.AF_UNIX)
line.connect(sys.argv[1])
fd = line.detach()
os.set_inheritable(fd, True)
os.execve(sys.argv[2], sys.argv[2:], dict(os.environ, WAYLAND_SOCKET=str(fd)))
' "$XDG_RUNTIME_DIR/$socket" "$kuvora" "/p$vmodem_pty" /n 5551234 /a
kuvora_pid=$e2e_pid
prompt_or_end() {
    has_toplevel "$log" 'Informação' || ! e2e_running "$kuvora_pid"
}
e2e_wait_until 60 "the prompt on the handed-over socket" prompt_or_end
e2e_running "$kuvora_pid" || fail "kuvora ended on a handed-over socket: $(grep -v '^\[' "$log" | tail -n 3)"
e2e_expect_bytes "$vmodem_raw" 'ATDT5551234\r\n' "the dial command with the prompt up"
press 'Informação' OK
e2e_wait_exit "$vmodem_pid" "the port to be closed (the virtual modem to end)"
e2e_expect_bytes "$vmodem_raw" 'ATDT5551234\r\n<cr>\000ATH\000' "the whole auto-dial on a handed-over socket"
e2e_wait_until 60 "the window after the prompt" has_toplevel "$log" Kuvora
e2e_stop "$kuvora_pid"
echo "PASS: Wayland"
