# Kuvora - telephone dialler. SPDX-License-Identifier: GPL-3.0-or-later
# shellcheck shell=bash source-path=SCRIPTDIR
#
# `./dev run` as a developer uses it: it starts the window with a virtual
# modem preset as the port, a dial by hand reaches the modem (its bytes are
# shown), Esc closes the window, and then `./dev run` ends with the
# program's status (0) and leaves no process and no temporary folder behind;
# so does a TERM sent to it while the window is up. Started without a session
# bus (a root shell, ssh, CI), it gives the program one of its own and ends
# it too, even where dbus-x11 would start one that outlives the program; nor
# does the runtime folder Qt makes where the caller has none stay behind.
# Without a display it says so and stops before it builds anything.
# It runs in a session of its own, so that whatever it started is found by
# that session. The packages it wants are there already: it installs nothing.
#
# Usage: dev_run.sh KUVORA VMODEM

# shellcheck source=lib.sh
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"

dev=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)/dev
[[ -x $dev ]] || fail "no ./dev beside the tests ($dev)"
command -v setsid >/dev/null || fail "setsid is not installed (Debian util-linux)"

no_display=$e2e_dir/no-display.log
status=0
env -u DISPLAY -u WAYLAND_DISPLAY "$dev" run >"$no_display" 2>&1 || status=$?
((status == 2)) || fail "./dev run without a display: exit status $status, not 2"
grep -q 'needs a display' "$no_display" || fail "./dev run without a display does not say that it needs one"

# Its virtual modem, the port it dials, is a pseudo-terminal.
e2e_need_pty_modem
e2e_start_xvfb
e2e_start_openbox

run_tmp=$e2e_dir/dev-run-tmp
mkdir "$run_tmp"
# leads_session PID: the process has become the leader of a session of its own.
leads_session() { [[ $(ps -o sid= -p "$1" | tr -d ' ') == "$1" ]]; }
session_empty() { ! pgrep -s "$1" >/dev/null; }

e2e_spawn dev-run env -u DBUS_SESSION_BUS_ADDRESS -u XDG_RUNTIME_DIR TMPDIR="$run_tmp" setsid "$dev" run
dev_pid=$e2e_pid
e2e_wait_until 30 "./dev run to get a session of its own" leads_session "$dev_pid"

# The first start may build the program and the modem.
main=$(e2e_wait_window '^Kuvora$' 600)
e2e_focus "$main"
e2e_type 5551234
e2e_key Return
prompt=$(e2e_wait_window '^Informa.*o$')
e2e_focus "$prompt"
e2e_key Return
e2e_wait_until 60 "the prompt to close" e2e_window_gone "$prompt"
shows_dial() { grep -q 'ATDT5551234' "$e2e_dir/dev-run.log"; }
e2e_wait_until 60 "./dev run to show what the modem received" shows_dial

e2e_focus "$main"
e2e_key Escape
e2e_wait_exit "$dev_pid" "./dev run to end after Esc"

grep -q 'unbound variable' "$e2e_dir/dev-run.log" && fail "./dev run: unbound variable on the way out"
e2e_wait_until 60 "the processes that ./dev run started to end" session_empty "$dev_pid"
[[ -z $(ls -A "$run_tmp") ]] || fail "./dev run left files behind: $(ls -A "$run_tmp")"

# Ended from outside instead: a TERM to ./dev run while the window is up stops
# it (status 143) and everything it started.
e2e_spawn dev-run-term env -u DBUS_SESSION_BUS_ADDRESS -u XDG_RUNTIME_DIR TMPDIR="$run_tmp" setsid "$dev" run
dev_pid=$e2e_pid
e2e_wait_until 30 "the second ./dev run to get a session of its own" leads_session "$dev_pid"
e2e_wait_window '^Kuvora$' 600 >/dev/null
e2e_signal TERM "$dev_pid"
e2e_wait_exit "$dev_pid" "./dev run to end on TERM" 60 143
e2e_wait_until 60 "the processes that ./dev run started to end after TERM" session_empty "$dev_pid"
[[ -z $(ls -A "$run_tmp") ]] || fail "./dev run left files behind after TERM: $(ls -A "$run_tmp")"
echo "PASS: ./dev run"
