# Kuvora - telephone dialler. SPDX-License-Identifier: GPL-3.0-or-later
# shellcheck shell=bash source-path=SCRIPTDIR
#
# Why a dial failed, where a person looks: a port that does not open still
# leaves exactly the two failure lines, and the pointer resting on the first
# one shows a tooltip with that line whole and the reason that standard error
# gives; a screen reader gets the same text as the line's description, and
# nothing more for the other line. Read through AT-SPI (see atspi.sh).
#
# Usage: status_reason.sh KUVORA VMODEM

here=$(dirname "${BASH_SOURCE[0]}")
# shellcheck source=atspi.sh
source "$here/atspi.sh"
atspi_private_session "$@"
# shellcheck source=lib.sh
source "$here/lib.sh"

kuvora=$1
python=$atspi_python
reader=$atspi_reader

atspi_check_reader

e2e_start_xvfb
e2e_start_openbox
e2e_start_atspi
xdotool mousemove 0 0

absent=$e2e_dir/no-such-modem
e2e_spawn kuvora "$kuvora" /n 5551234
kuvora_pid=$e2e_pid
main=$(e2e_wait_window '^Kuvora$')
e2e_focus "$main"

e2e_click "$main" "${porta[@]}"
e2e_key ctrl+a
e2e_type "$absent"
e2e_click "$main" "${Discar[@]}"

stderr_line() { grep -m1 '^kuvora: ' "$e2e_dir/kuvora.log"; }
e2e_wait_until 60 "the reason on standard error" stderr_line >/dev/null
reason=$(stderr_line)
reason=${reason#kuvora: }
[[ $reason == *"$absent"* ]] || fail "standard error does not name the device: $reason"
expected="Não foi possível abrir a porta selecionada."$'\n'"${reason^}"

# The lines themselves, as ever.
"$python" "$reader" descriptions 60 Kuvora Status >"$e2e_dir/items" 2>"$e2e_dir/reader.log" ||
    fail "could not read the status list"
python3 - "$e2e_dir/items" "$expected" <<'EOF' || fail "the status lines and their descriptions"
import sys
got = open(sys.argv[1], encoding="utf-8").read().splitlines()
want = [f'list item "Não foi possível abrir a porta selecionada.": {sys.argv[2]!r}',
        "list item \"Discagem não efetuada\": ''"]
if got != want:
    sys.exit(f"got {got}\nwant {want}")
EOF

# The pointer rests on the failure line: its tooltip.
read -r x y < <(e2e_origin "$main")
e2e_pointer_to $((x + Status[0] - 3)) $((y + Status[1]))
e2e_pointer_to $((x + Status[0])) $((y + Status[1]))
"$python" "$reader" tooltip 60 >"$e2e_dir/tooltip" 2>"$e2e_dir/reader.log" || fail "no tooltip on the failure line"
printf '%s\n' "$expected" | diff -u - "$e2e_dir/tooltip" >&2 || fail "the failure line's tooltip"

e2e_running "$kuvora_pid" || fail "kuvora ended"
echo "PASS: the failure line tells why"
