# Kuvora - telephone dialler. SPDX-License-Identifier: GPL-3.0-or-later
# shellcheck shell=bash source-path=SCRIPTDIR
#
# The program ended from outside while its dial's prompt is up: by a signal
# (TERM, INT, HUP or QUIT), or by the display going away (the X server, or a
# Wayland compositor: Qt leaves the two in different ways). A signal ends the
# dial as a closed prompt does (cancel text and hang-up follow), then the
# program dies of that signal. Either way the port is given back as it was
# found: the same terminal settings, not exclusive, and the next start dials
# on it.
#
# Usage: endeddial.sh KUVORA VMODEM SIGNAL|display|wayland

# shellcheck source=lib.sh
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"

kuvora=$1
vmodem=$2
ending=$3

# No core file from SIGQUIT's default action.
ulimit -c 0

# The port's terminal settings and whether it is exclusive, as another
# program opening it sees them.
port_state() { # device
    python3 - "$1" <<'PY'
import fcntl, os, struct, sys, termios
fd = os.open(sys.argv[1], os.O_RDONLY | os.O_NOCTTY | os.O_NONBLOCK)
# TIOCGEXCL, _IOR('T', 0x40, int)
exclusive = struct.unpack("i", fcntl.ioctl(fd, getattr(termios, "TIOCGEXCL", 0x80045440), b"\0" * 4))[0]
print(termios.tcgetattr(fd), "exclusive=%d" % exclusive)
PY
}

e2e_start_xvfb
xvfb_pid=${e2e_pids[-1]}
e2e_start_vmodem "$vmodem"
before=$(port_state "$vmodem_pty")
[[ $before == *exclusive=0 ]] || fail "the port was exclusive before the dial: $before"

if [[ $ending == wayland ]]; then
    e2e_start_weston kuvora-e2e
    e2e_spawn kuvora env QT_QPA_PLATFORM=wayland WAYLAND_DISPLAY=kuvora-e2e WAYLAND_DEBUG=1 \
        "$kuvora" "/p$vmodem_pty" /n 5551234 /a
    kuvora_pid=$e2e_pid
    prompt_titled() { grep -q 'set_title("Informa' "$e2e_dir/kuvora.log"; }
    e2e_wait_until 60 "the prompt on weston" prompt_titled
else
    e2e_spawn kuvora "$kuvora" "/p$vmodem_pty" /n 5551234 /a
    kuvora_pid=$e2e_pid
    e2e_wait_window '^Informa.*o$' >/dev/null
fi
e2e_expect_bytes "$vmodem_raw" 'ATDT5551234\r\n' "the dial command before the prompt"

if [[ $ending == wayland ]]; then
    kill -TERM "$weston_pid"
    expected_bytes='ATDT5551234\r\n'
elif [[ $ending == display ]]; then
    # Ended cleanly, so that its display number is free again for the second start.
    kill -TERM "$xvfb_pid"
    expected_bytes='ATDT5551234\r\n'
else
    kill -s "$ending" "$kuvora_pid"
    expected_bytes='ATDT5551234\r\n<cr>\000ATH\000'
fi

e2e_wait_until 60 "kuvora to end" e2e_ended "$kuvora_pid"
status=0
wait "$kuvora_pid" || status=$?
if [[ $ending == display || $ending == wayland ]]; then
    ((status != 0)) || fail "kuvora ended with status 0 when its display went away"
else
    expected_status=$((128 + $(kill -l "$ending")))
    ((status == expected_status)) || fail "kuvora ended with status $status, not $expected_status (killed by SIG$ending)"
fi

# Nothing more may come: wait a moment for stray bytes, then compare.
sleep 0.5
e2e_expect_bytes "$vmodem_raw" "$expected_bytes" "what reached the modem"
after=$(port_state "$vmodem_pty")
[[ $after == "$before" ]] || fail "the port was left as '$after', not '$before'"

# The next start dials on the same port.
if [[ $ending == display ]]; then
    # The first server's display number, gone with it, must not be read again.
    rm -f "$e2e_dir/display"
    e2e_start_xvfb
fi
: >"$vmodem_raw"
e2e_spawn kuvora-again "$kuvora" "/p$vmodem_pty" /n 5551234 /a
prompt=$(e2e_wait_window '^Informa.*o$')
e2e_expect_bytes "$vmodem_raw" 'ATDT5551234\r\n' "the second start's dial command"
e2e_focus "$prompt"
e2e_key Return
e2e_expect_bytes "$vmodem_raw" 'ATDT5551234\r\n<cr>\000ATH\000' "the second start's whole dial"
echo "PASS: the port is given back when the program is ended ($ending) during a dial"
