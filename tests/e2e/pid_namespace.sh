# Kuvora - telephone dialler. SPDX-License-Identifier: GPL-3.0-or-later
# shellcheck shell=bash source-path=SCRIPTDIR
#
# Started in a private pid namespace (a container, a sandbox, "unshare -p -f
# --mount-proc"), the program sees only the namespace's sessions: the
# pseudo-terminal of a shell outside (a terminal's tab, a tmux pane) looks
# free from inside. "/p<that terminal> /n 5551234 /a" must not dial into it:
# no prompt, the window comes up at once, nothing is written, and standard
# error says why. Needs root and unshare (as CI has); skipped otherwise.
#
# Usage: pid_namespace.sh KUVORA VMODEM

# shellcheck source=lib.sh
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"

kuvora=$1
vmodem=$2

in_namespace=(unshare --pid --fork --mount-proc --kill-child)
if ((EUID != 0)) || ! "${in_namespace[@]}" true 2>"$e2e_dir/unshare.log"; then
    echo "SKIP: needs root and a private pid namespace (unshare -p -f --mount-proc): $(cat "$e2e_dir/unshare.log")"
    exit 77
fi

e2e_start_xvfb
# Refused here in any case: from a pid namespace (even within one) as from a
# hidden /proc.
e2e_pty_refusal_expected=1
e2e_start_vmodem "$vmodem"

# A shell outside the namespace: a session whose terminal is the pseudo-terminal.
# (A job in the background reads /dev/null unless its own command says otherwise.)
# shellcheck disable=SC2016
e2e_spawn shell bash -c 'exec setsid --ctty sleep 600 <"$1"' shell "$vmodem_pty"
shell_pid=$e2e_pid
session_has_terminal() {
    local stat
    stat=$(cat "/proc/$shell_pid/stat" 2>/dev/null) || return 1
    stat=${stat##*) }
    read -r _ _ _ _ tty _ <<<"$stat"
    ((tty != 0))
}
e2e_wait_until 30 "the shell's session to take the terminal" session_has_terminal

e2e_spawn kuvora "${in_namespace[@]}" "$kuvora" "/p$vmodem_pty" /n 5551234 /a
kuvora_pid=$e2e_pid
e2e_wait_window '^Kuvora$' >/dev/null
if xdotool search --onlyvisible --name '^Informa.*o$' >/dev/null 2>&1; then
    fail "a prompt came up for a shell's terminal seen from a private pid namespace"
fi
grep -qF "não foi possível abrir $vmodem_pty: não é uma linha de modem: o programa roda num espaço de processos à parte" \
    "$e2e_dir/kuvora.log" || fail "standard error did not say why the port was refused"
sleep 1
[[ ! -s $vmodem_raw ]] || fail "bytes were written to a shell's terminal: $(od -An -c "$vmodem_raw")"
e2e_stop "$kuvora_pid"

# No session at all on it: from inside, that cannot be told either.
e2e_stop "$shell_pid"
e2e_spawn kuvora "${in_namespace[@]}" "$kuvora" "/p$vmodem_pty" /n 5551234 /a
kuvora_pid=$e2e_pid
e2e_wait_window '^Kuvora$' >/dev/null
grep -qF "o programa roda num espaço de processos à parte" "$e2e_dir/kuvora.log" ||
    fail "standard error did not say why the port was refused"
[[ ! -s $vmodem_raw ]] || fail "bytes were written from a private pid namespace"
e2e_stop "$kuvora_pid"
echo "PASS: no pseudo-terminal dialled from a private pid namespace"
