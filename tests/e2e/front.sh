# Kuvora - telephone dialler. SPDX-License-Identifier: GPL-3.0-or-later
# shellcheck shell=bash source-path=SCRIPTDIR
#
# What the program does before its window's libraries are loaded, and when
# its window's module is not there.
#
# - "--help", "--version" and "--portas" load no library of Qt's GUI, bus or
#   X, nor fontconfig: the dynamic loader's own account (LD_DEBUG=libs).
# - An auto-dial's command reaches the modem before Qt's GUI library is
#   loaded: the program's standard error is the modem's own terminal, so the
#   loader's account and the dial's bytes arrive in the one order they were
#   written in.
# - Without its window's module (the program copied alone), or with one that
#   does not load, the program says so in one line on standard error and ends
#   with status 1; an auto-dial it had started is ended as at any end of the
#   program (cancel text, hang-up) and its port given back as it was.
#
# Usage: front.sh KUVORA VMODEM

# shellcheck source=lib.sh
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"

kuvora=$1
vmodem=$2

# What a display's, the bus's and the window's libraries are called.
window_libraries='file=[^ ]*(libQt6(Gui|Widgets|DBus|XcbQpa|WaylandClient)|libxcb|libX11|libwayland|libfontconfig|libfreetype|libdbus)'

for option in --help --version --portas; do
    LD_DEBUG=libs "$kuvora" "$option" >"$e2e_dir/out" 2>"$e2e_dir/loader" ||
        fail "kuvora $option ended with status $?"
    [[ -s $e2e_dir/out ]] || fail "kuvora $option printed nothing"
    # The account is there at all, or its absence would prove nothing.
    grep -q 'file=[^ ]*libQt6Core' "$e2e_dir/loader" || fail "no loader's account of kuvora $option"
    if grep -E "$window_libraries" "$e2e_dir/loader" >&2; then
        fail "kuvora $option loaded the libraries above"
    fi
done

e2e_start_xvfb

# The first byte before the window's libraries. A modem that says nothing
# (the program still dials it and puts its prompt up): a pseudo-terminal
# whose far side keeps all that arrives, the program's standard error too.
e2e_need_pty_modem
line=$e2e_dir/line
: >"$line"
e2e_spawn modem python3 -u -c '
import os, pty, sys
master, slave = pty.openpty()
print(os.ttyname(slave), flush=True)
with open(sys.argv[1], "ab", buffering=0) as line:
    while True:
        line.write(os.read(master, 65536))
' "$line"
e2e_wait_until 30 "the modem's device" e2e_has_line "$e2e_dir/modem.log"
pty=$(head -n1 "$e2e_dir/modem.log")
e2e_spawn kuvora bash -c 'exec 2>"$1" && shift && LD_DEBUG=libs exec "$@"' - "$pty" "$kuvora" "/p$pty" /n 5551234 /a
e2e_wait_window '^Informa.*o$' >/dev/null
order() {
    python3 - "$line" <<'PY'
import re, sys
data = open(sys.argv[1], "rb").read()
command = data.find(b"ATDT5551234\r")
gui = re.search(rb"file=\S*libQt6Gui", data)
if command < 0 or gui is None:
    sys.exit(2)
print("command first" if command < gui.start() else "libQt6Gui first")
PY
}
e2e_wait_until 60 "the dial command and the loader's account on the line" order
[[ $(order) == "command first" ]] || fail "Qt's GUI library was loaded before the dial command went out"
e2e_stop "$e2e_pid"

# A copy of the program with its keeper and without its window's module.
alone=$e2e_dir/alone
mkdir "$alone"
cp "$kuvora" "$alone/kuvora"
cp "$(dirname "$kuvora")/kuvora-portkeeper" "$alone/"

port_state() {
    python3 - "$vmodem_pty" <<'PY'
import fcntl, os, struct, sys, termios
fd = os.open(sys.argv[1], os.O_RDONLY | os.O_NOCTTY | os.O_NONBLOCK)
exclusive = struct.unpack("i", fcntl.ioctl(fd, getattr(termios, "TIOCGEXCL", 0x80045440), b"\0" * 4))[0]
print(termios.tcgetattr(fd), "exclusive=%d" % exclusive)
PY
}
e2e_start_vmodem "$vmodem"
before=$(port_state)

e2e_spawn --errors alone "$alone/kuvora" "/p$vmodem_pty" /n 5551234 /a
e2e_wait_exit "$e2e_pid" "the program without its window" 60 1
[[ $(wc -l <"$e2e_dir/alone-errors.log") -eq 1 ]] || fail "standard error: $(cat "$e2e_dir/alone-errors.log")"
grep -qx "kuvora: a janela do programa não está instalada ($alone/../libexec/kuvora/kuvora-window.so)" \
    "$e2e_dir/alone-errors.log" || fail "standard error: $(cat "$e2e_dir/alone-errors.log")"
e2e_expect_bytes "$vmodem_raw" 'ATDT5551234\r\n<cr>\000ATH\000' "what reached the modem"
[[ $(port_state) == "$before" ]] || fail "the port was left as '$(port_state)', not '$before'"

# A module there that does not load: said, and no dial started.
: >"$vmodem_raw"
echo "no library" >"$alone/kuvora-window.so"
e2e_spawn --errors unloadable "$alone/kuvora" "/p$vmodem_pty" /n 5551234
e2e_wait_exit "$e2e_pid" "the program with a module that does not load" 60 1
[[ $(wc -l <"$e2e_dir/unloadable-errors.log") -eq 1 ]] &&
    grep -q "^kuvora: não foi possível carregar a janela do programa: .*kuvora-window.so" "$e2e_dir/unloadable-errors.log" ||
    fail "standard error: $(cat "$e2e_dir/unloadable-errors.log")"
[[ ! -s $vmodem_raw ]] || fail "bytes reached the modem: $(od -An -c "$vmodem_raw")"
echo "PASS: the front before the window, and without it"
