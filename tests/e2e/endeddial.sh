# Kuvora - telephone dialler. SPDX-License-Identifier: GPL-3.0-or-later
# shellcheck shell=bash source-path=SCRIPTDIR
#
# The program ended from outside while its dial's prompt is up, and the port
# given back whatever ended it: the same terminal settings, not exclusive,
# and the next start dials on it.
#
# - A signal that the program can catch (TERM, INT, HUP, QUIT, USR1): the
#   dial is ended as a closed prompt ends it (cancel text and hang-up
#   follow), then the program dies of that signal.
# - busstopped: the same with TERM, while the main thread hangs on a session
#   bus that accepts the connection and never answers (a hung desktop).
# - KILL, SEGV (a crash): nothing in the program runs; its port keeper puts
#   the port back. The modem got the dial command only.
# - display: the X server goes away, with standard error a pipe that nobody
#   reads any more (the program that started Kuvora has ended).
# - wayland, wayland-quiet: the Wayland compositor goes away, the second
#   time with Qt's warnings switched off (QT_LOGGING_RULES).
# Where the program can still act (all but KILL and SEGV), the modem gets
# the whole dial.
#
# Usage: endeddial.sh KUVORA VMODEM ENDING

# shellcheck source=lib.sh
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"

kuvora=$1
vmodem=$2
ending=$3

# No core file from SIGQUIT's and SIGSEGV's default action.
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

port_as_before() {
    [[ $(port_state "$vmodem_pty") == "$before" ]]
}

# watched DIRECTORY COMMAND...: runs COMMAND as a child and writes how it
# ended to DIRECTORY/ended: "signal NAME" where a signal killed it, "exit N"
# where it ended by itself (a program that catches a signal and calls
# _exit(128+n) ends with the same shell status as one that dies of it); its
# pid first, to DIRECTORY/watched. A TERM to the watcher (the test's end)
# goes on to it. A command, so that e2e_spawn can start it.
watched=(python3 -c '
import os, signal, sys
directory = sys.argv[1]
pid = os.fork()
if pid == 0:
    os.execvp(sys.argv[2], sys.argv[2:])
with open(directory + "/watched.new", "w") as f:
    f.write("%d\n" % pid)
os.rename(directory + "/watched.new", directory + "/watched")
signal.signal(signal.SIGTERM, lambda number, frame: os.kill(pid, signal.SIGTERM))
_, status = os.waitpid(pid, 0)
if os.WIFSIGNALED(status):
    ended = "signal " + signal.Signals(os.WTERMSIG(status)).name[3:]
else:
    ended = "exit %d" % os.WEXITSTATUS(status)
with open(directory + "/ended.new", "w") as f:
    f.write(ended + "\n")
os.rename(directory + "/ended.new", directory + "/ended")
')

# run_with_dead_stderr COMMAND...: COMMAND with standard error a pipe whose
# reader has gone, and SIGPIPE at its default action, as a shell leaves it.
# A command, not a function, so that e2e_spawn can start it.
run_with_dead_stderr=(python3 -c '
import os, signal, sys
signal.signal(signal.SIGPIPE, signal.SIG_DFL)
r, w = os.pipe()
os.close(r)
os.dup2(w, 2)
os.close(w)
os.execvp(sys.argv[1], sys.argv[1:])
')

case $ending in
KILL | SEGV) expected_bytes='ATDT5551234\r\n' ;;
*) expected_bytes='ATDT5551234\r\n<cr>\000ATH\000' ;;
esac

e2e_start_xvfb
xvfb_pid=${e2e_pids[-1]}
e2e_start_vmodem "$vmodem"
before=$(port_state "$vmodem_pty")
[[ $before == *exclusive=0 ]] || fail "the port was exclusive before the dial: $before"

if [[ $ending == wayland* ]]; then
    e2e_start_weston kuvora-e2e
    rules=${QT_LOGGING_RULES:-}
    [[ $ending == wayland-quiet ]] && rules='*.warning=false'
    e2e_spawn kuvora "${watched[@]}" "$e2e_dir" env QT_QPA_PLATFORM=wayland WAYLAND_DISPLAY=kuvora-e2e WAYLAND_DEBUG=1 \
        QT_LOGGING_RULES="$rules" "$kuvora" "/p$vmodem_pty" /n 5551234 /a
    watcher_pid=$e2e_pid
    prompt_titled() { grep -q 'set_title("Informa' "$e2e_dir/kuvora.log"; }
    e2e_wait_until 60 "the prompt on weston" prompt_titled
elif [[ $ending == busstopped ]]; then
    # A session bus of the test's own, stopped before the program starts:
    # its socket accepts connections, and nothing ever answers on them.
    command -v dbus-daemon >/dev/null || fail "dbus-daemon is not installed"
    bus=$e2e_dir/stopped-bus
    e2e_spawn dbus dbus-daemon --session --nofork --nopidfile --address="unix:path=$bus"
    bus_pid=$e2e_pid
    e2e_wait_until 60 "the session bus" test -S "$bus"
    e2e_signal STOP "$bus_pid"
    e2e_spawn kuvora "${watched[@]}" "$e2e_dir" env DBUS_SESSION_BUS_ADDRESS="unix:path=$bus" "$kuvora" "/p$vmodem_pty" /n 5551234 /a
    watcher_pid=$e2e_pid
elif [[ $ending == display ]]; then
    e2e_spawn kuvora "${watched[@]}" "$e2e_dir" "${run_with_dead_stderr[@]}" "$kuvora" "/p$vmodem_pty" /n 5551234 /a
    watcher_pid=$e2e_pid
    e2e_wait_window '^Informa.*o$' >/dev/null
else
    e2e_spawn kuvora "${watched[@]}" "$e2e_dir" "$kuvora" "/p$vmodem_pty" /n 5551234 /a
    watcher_pid=$e2e_pid
    e2e_wait_window '^Informa.*o$' >/dev/null
fi
e2e_wait_until 60 "the program's pid" test -s "$e2e_dir/watched"
kuvora_pid=$(<"$e2e_dir/watched")
e2e_expect_bytes "$vmodem_raw" 'ATDT5551234\r\n' "the dial command before the prompt"

case $ending in
wayland*) e2e_signal TERM "$weston_pid" ;;
# Ended cleanly, so that its display number is free again for the second start.
display) e2e_signal TERM "$xvfb_pid" ;;
busstopped)
    # The program is still where the bus holds it: not ended, no prompt.
    sleep 1
    e2e_signal TERM "$kuvora_pid" "$watcher_pid"
    ;;
*) e2e_signal "$ending" "$kuvora_pid" "$watcher_pid" ;;
esac

e2e_wait_until 60 "kuvora to end" test -s "$e2e_dir/ended"
ended=$(<"$e2e_dir/ended")
e2e_wait_exit "$watcher_pid" "the watcher of kuvora to end"
case $ending in
display | wayland*)
    [[ $ended != "exit 0" ]] || fail "kuvora ended with status 0 when its display went away"
    ;;
busstopped)
    [[ $ended == "signal TERM" ]] || fail "kuvora ended so: $ended; not killed by SIGTERM"
    ;;
SEGV)
    # Killed by it; built with AddressSanitizer, its report ends the program.
    [[ $ended != "exit 0" ]] || fail "kuvora ended with status 0 after a crash"
    ;;
*)
    [[ $ended == "signal $ending" ]] || fail "kuvora ended so: $ended; not killed by SIG$ending"
    ;;
esac

# The port as it was, once whatever gives it back (the program, or its
# keeper after it) is done; then nothing more may come: wait a moment for
# stray bytes, and compare.
e2e_wait_until 60 "the port to be given back as it was" port_as_before
sleep 0.5
e2e_expect_bytes "$vmodem_raw" "$expected_bytes" "what reached the modem"
port_as_before || fail "the port was left as '$(port_state "$vmodem_pty")', not '$before'"

# The next start dials on the same port.
if [[ $ending == busstopped ]]; then
    e2e_signal CONT "$bus_pid"
elif [[ $ending == display ]]; then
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
