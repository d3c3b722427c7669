# Kuvora - telephone dialler. SPDX-License-Identifier: GPL-3.0-or-later
# shellcheck shell=bash source-path=SCRIPTDIR
#
# Dials on a real AT interpreter: two iaxmodem instances (Debian's iaxmodem)
# calling each other over loopback make a telephone line; the program dials
# through modem A, modem B is the called telephone. Between the program and A
# runs a serial line that records every byte each way (iaxline.py tap).
#
# (a) B idle: B rings; after the user's Enter on the prompt, B's call ends
#     (its log says "Remote hangup.") and the status list ends with
#     "Modem Desconectado.".
# (b) B off-hook (ATH1): A answers the dial with NO DIALTONE; the prompt
#     closes by itself, with no key pressed, and the status list tells why.
# (c) Each time, A receives the dial command, the cancel text and the hang-up
#     first and exactly, then the hang-up as a command line, which A
#     executes.
# The status lines are read as a screen reader is told them (AT-SPI).
#
# Usage: iaxmodem.sh KUVORA VMODEM

here=$(dirname "${BASH_SOURCE[0]}")
# shellcheck source=atspi.sh
source "$here/atspi.sh"
atspi_private_session "$@"
# shellcheck source=lib.sh
source "$here/lib.sh"

kuvora=$1
python=$atspi_python
reader=$atspi_reader
iaxline=$here/iaxline.py

atspi_check_reader
e2e_need_pty_modem
command -v iaxmodem >/dev/null || fail "iaxmodem is not installed (Debian iaxmodem)"
[[ -d /etc/iaxmodem ]] || fail "/etc/iaxmodem is missing (Debian iaxmodem)"

# Two free UDP ports on loopback, one for each modem.
read -r port_a port_b < <(python3 -c '
import socket
s = [socket.socket(socket.AF_INET, socket.SOCK_DGRAM) for _ in range(2)]
for x in s:
    x.bind(("127.0.0.1", 0))
print(*(x.getsockname()[1] for x in s))')

# iaxmodem reads /etc/iaxmodem/NAME; a relative name leads to the test's folder.
start_modem() { # name own_port other_port
    local config=$e2e_dir/iax-$1
    cat >"$config" <<EOF
device $e2e_dir/tty$1
owner $(id -un):$(id -gn)
mode 600
port $2
refresh 0
server 127.0.0.1:$3
peername kuvora-$1
secret kuvora
cidname Kuvora $1
cidnumber 555000$2
codec slinear
EOF
    # Its log line by line: "Remote hangup." is read as it comes.
    e2e_spawn "modem$1" stdbuf -oL iaxmodem "$(realpath --relative-to=/etc/iaxmodem "$config")"
    e2e_wait_until 60 "modem $1's device" test -c "$e2e_dir/tty$1"
}

start_modem A "$port_a" "$port_b"
start_modem B "$port_b" "$port_a"

# The called telephone, and the serial line to modem A.
phone_log=$e2e_dir/phone-said
phone_commands=$e2e_dir/phone-commands
e2e_spawn phone "$python" "$iaxline" phone "$e2e_dir/ttyB" "$phone_log" "$phone_commands"
sent=$e2e_dir/to-modem
e2e_spawn tap "$python" "$iaxline" tap "$e2e_dir/ttyA" "$e2e_dir/tap" "$sent" "$e2e_dir/from-modem"
e2e_wait_until 60 "the serial line to modem A" e2e_has_line "$e2e_dir/tap"
port=$(head -n1 "$e2e_dir/tap")

e2e_start_xvfb
e2e_start_openbox
e2e_start_atspi

e2e_spawn kuvora "$kuvora" "/p$port" /n 5511999
kuvora_pid=$e2e_pid
main=$(e2e_wait_window '^Kuvora$')

follow_log=$e2e_dir/follower.log
e2e_spawn follower "$python" "$reader" follow 240
e2e_wait_until 60 "the reader to follow the status list" grep -qx ready "$follow_log"

rings() { grep -c RING "$phone_log" || true; }
rang() { (($(rings) >= 1)); }
ended_dials() { # count: the status list has told the end of count dials
    (($(grep -c '^added Modem' "$follow_log") >= $1))
}
said_since() { # count: what modem A has been sent after its first count bytes
    tail -c +"$(($1 + 1))" "$sent"
}

# expect_sent COUNT WHAT: modem A got, after its first COUNT bytes, one dial
# to 5511999: its three rows exactly, then the hang-up as a command line.
expect_sent() {
    local expected=$e2e_dir/expected
    printf 'ATDT5511999\r\n<cr>\000ATH\000\rATH\r' >"$expected"
    e2e_wait_until 30 "modem A to receive $2" e2e_at_least "$sent" $(($1 + $(stat -c %s "$expected")))
    if ! cmp -s <(said_since "$1") "$expected"; then
        od -An -c "$expected" >&2
        said_since "$1" | od -An -c >&2
        fail "modem A received other bytes in $2"
    fi
}

# (a) B idle: it rings until the user has lifted the handset and confirmed.
e2e_focus "$main"
e2e_click "$main" "${Discar[@]}"
prompt=$(e2e_wait_window '^Informa.*o$')
e2e_wait_until 60 "modem B to ring" rang
e2e_focus "$prompt"
e2e_key Return
e2e_wait_until 60 "the prompt to close" e2e_window_gone "$prompt"
e2e_wait_until 30 "the last status line of the first dial" ended_dials 1
# The call is over at B within a few seconds, and it rings no more.
e2e_wait_until 10 "modem B's call to end" grep -q "Remote hangup" "$e2e_dir/modemB.log"
rings_at_end=$(rings)
expect_sent 0 "the first dial"
first=$(stat -c %s "$sent")

# (b) B off-hook: no dial tone for A, often at once. The prompt closes by
# itself (whether it stayed up long enough to be seen here or not): the dial
# ends with no key pressed, and no prompt is left.
echo ATH1 >>"$phone_commands"
e2e_wait_until 30 "modem B to go off-hook" grep -q OK "$phone_log"
e2e_click "$main" "${Discar[@]}"
e2e_wait_until 60 "the second dial to end by itself" ended_dials 2
prompt_shown() { xdotool search --onlyvisible --name '^Informa.*o$' >/dev/null 2>&1; }
! prompt_shown || fail "the prompt is still up after the modem ended the dial"
expect_sent "$first" "the second dial"

diff -u - "$follow_log" >&2 <<'EOF' || fail "the status lines as the screen reader was told them"
ready
removed
added Discando...
added ATDT5511999
added Aguardando Atendimento ...
added Modem Desconectado.
removed
removed
removed
removed
added Discando...
added ATDT5511999
added Aguardando Atendimento ...
added Sem tom de discagem.
added Modem Desconectado.
EOF
((rings_at_end >= 1 && $(rings) == rings_at_end)) || fail "modem B rang again after the first call ended"

e2e_running "$kuvora_pid" || fail "kuvora ended during the dials"
echo "PASS: dials on iaxmodem"
