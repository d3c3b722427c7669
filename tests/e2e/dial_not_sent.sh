# Kuvora - telephone dialler. SPDX-License-Identifier: GPL-3.0-or-later
# shellcheck shell=bash source-path=SCRIPTDIR
#
# A dial by hand on a port whose modem holds XOFF: the dial command does not
# reach it, so no dial is made. No prompt asks to lift the handset; the
# status list, as a screen reader reads it, ends with "Discagem não
# efetuada"; standard error says which port and why; the port is given back
# at once, as it was, and nothing queued for it goes out when the modem lets
# data through again.
#
# Usage: dial_not_sent.sh KUVORA VMODEM

here=$(dirname "${BASH_SOURCE[0]}")
# shellcheck source=atspi.sh
source "$here/atspi.sh"
atspi_private_session "$@"
# shellcheck source=lib.sh
source "$here/lib.sh"

kuvora=$1

atspi_check_reader
e2e_start_xvfb
e2e_start_openbox
e2e_start_atspi

e2e_need_pty_modem
# The modem: a pseudo-terminal whose far side has sent XOFF (the terminal,
# IXON as set by default, stops its output) and records what arrives. A line
# on its standard input sends XON.
modem_raw=$e2e_dir/raw
: >"$modem_raw"
mkfifo "$e2e_dir/modem-in"
e2e_spawn modem python3 -u -c '
import os, pty, select, sys
master, slave = pty.openpty()
os.write(master, b"\x13")
print(os.ttyname(slave), flush=True)
control = os.open(sys.argv[2], os.O_RDONLY | os.O_NONBLOCK)
with open(sys.argv[1], "ab", buffering=0) as raw:
    while True:
        ready, _, _ = select.select([master, control], [], [])
        if master in ready:
            raw.write(os.read(master, 4096))
        if control in ready and os.read(control, 64):
            os.write(master, b"\x11")
' "$modem_raw" "$e2e_dir/modem-in"
exec {modem_control}<>"$e2e_dir/modem-in"
e2e_wait_until 30 "the modem's device" e2e_has_line "$e2e_dir/modem.log"
pty=$(head -n1 "$e2e_dir/modem.log")
port_state() {
    python3 - "$pty" <<'PY'
import fcntl, os, struct, sys, termios
fd = os.open(sys.argv[1], os.O_RDONLY | os.O_NOCTTY | os.O_NONBLOCK)
exclusive = struct.unpack("i", fcntl.ioctl(fd, getattr(termios, "TIOCGEXCL", 0x80045440), b"\0" * 4))[0]
print(termios.tcgetattr(fd), "exclusive=%d" % exclusive)
PY
}
before=$(port_state)

e2e_spawn kuvora "$kuvora" "/p$pty" /n 5551234
kuvora_pid=$e2e_pid
main=$(e2e_wait_window '^Kuvora$')
e2e_focus "$main"
e2e_key Return

told() { grep -q '^kuvora: .*não foi efetuada' "$e2e_dir/kuvora.log"; }
e2e_wait_until 60 "standard error to say that no dial was made" told
line=$(grep '^kuvora: ' "$e2e_dir/kuvora.log")
[[ $line == *"$pty"*"parou de aceitar dados"* ]] || fail "standard error: $line"
[[ $(port_state) == "$before" ]] || fail "the port was left as '$(port_state)', not '$before'"
[[ -z $(xdotool search --onlyvisible --name '^Informa.*o$' 2>/dev/null) ]] || fail "a prompt came up"

"$atspi_python" "$atspi_reader" show 60 Kuvora >"$e2e_dir/view" 2>"$e2e_dir/reader.log" ||
    fail "could not read the window"
sed -n '/^  list "Status"$/,/^  [^ ]/p' "$e2e_dir/view" | grep '^    ' >"$e2e_dir/status"
diff -u - "$e2e_dir/status" >&2 <<'EOF2' || fail "the status lines"
    list item "Discando..."
    list item "ATDT5551234"
    list item "Discagem não efetuada"
EOF2

# Why, where a person looks: the line that says no dial was made carries the
# same reason as standard error (its tooltip, and its description for a
# screen reader).
reason=${line#kuvora: }
"$atspi_python" "$atspi_reader" descriptions 60 Kuvora Status >"$e2e_dir/items" 2>"$e2e_dir/reader.log" ||
    fail "could not read the status list"
python3 - "$e2e_dir/items" "Discagem não efetuada"$'\n'"${reason^}" <<'EOF2' || fail "the reason on the status line"
import sys
got = open(sys.argv[1], encoding="utf-8").read().splitlines()
want = ["list item \"Discando...\": ''", "list item \"ATDT5551234\": ''",
        f'list item "Discagem não efetuada": {sys.argv[2]!r}']
if got != want:
    sys.exit(f"got {got}\nwant {want}")
EOF2

# The modem lets data through again: nothing was left queued for it.
echo xon >&"$modem_control"
sleep 0.5
[[ ! -s $modem_raw ]] || fail "bytes reached the modem: $(od -An -c "$modem_raw")"
e2e_running "$kuvora_pid" || fail "kuvora ended"
echo "PASS: a dial command held back by XOFF is no dial, and says so"
