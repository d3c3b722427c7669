# Kuvora - telephone dialler. SPDX-License-Identifier: GPL-3.0-or-later
# shellcheck shell=bash source-path=SCRIPTDIR
#
# The window as a screen reader reads it: the real program with Qt's
# accessibility on, read through AT-SPI by a client on Debian's system Python
# (pyatspi), as Orca reads it. Started as "kuvora /n 5551234 /t0", it shows
# the number, the port, the checked radio button and the status line; a dial
# by hand is then followed line by line, its prompt read as an alert, and the
# status list read again at the end.
#
# Usage: accessibility.sh KUVORA VMODEM

here=$(dirname "${BASH_SOURCE[0]}")
# shellcheck source=atspi.sh
source "$here/atspi.sh"
atspi_private_session "$@"
# shellcheck source=lib.sh
source "$here/lib.sh"

kuvora=$1
vmodem=$2
python=$atspi_python
reader=$atspi_reader

atspi_check_reader

# expect_view WINDOW: what the reader prints of the window must be the
# standard input, exactly.
expect_view() {
    local expected=$e2e_dir/expected-view actual=$e2e_dir/view
    cat >"$expected"
    "$python" "$reader" show 60 "$1" >"$actual" 2>"$e2e_dir/reader.log" || fail "could not read '$1'"
    diff -u "$expected" "$actual" >&2 || fail "the screen reader's view of '$1'"
}

e2e_start_xvfb
e2e_start_atspi
e2e_start_vmodem "$vmodem" --once

e2e_spawn kuvora "$kuvora" /n 5551234 /t0
kuvora_pid=$e2e_pid
main=$(e2e_wait_window '^Kuvora$')
e2e_focus "$main"

expect_view Kuvora <<'EOF'
filler "Kuvora"
  image
  button "Discar"
  label "Telefone:"
  button "Fechar"
  radio button "Pulso" checked
  radio button "Tom"
  combo box "COM2"
    list hidden
      list item "COM1"
      list item "COM2"
      list item "COM3"
      list item "COM4"
    text = "COM2"
  list "Status"
    list item "Status"
  text "Telefone:" = "5551234" focused
EOF

e2e_spawn follower "$python" "$reader" follow 240
follow_log=$e2e_dir/follower.log
e2e_wait_until 60 "the reader to follow the status list" grep -qx ready "$follow_log"

e2e_click "$main" "${porta[@]}"
e2e_key ctrl+a
e2e_type "$vmodem_pty"
e2e_click "$main" "${Discar[@]}"

# Its caption is "Informação"; matched without the accented letters.
prompt=$(e2e_wait_window '^Informa.*o$')
e2e_expect_bytes "$vmodem_raw" 'ATDP5551234\r\n' "the pulse dial command before the prompt"
expect_view "Informação" <<'EOF'
alert "Informação"
  image
  label "Retire o telefone do gancho e clique OK para desligar o modem"
  panel
    button "OK" focused
EOF

e2e_focus "$prompt"
e2e_key Return
e2e_wait_until 60 "the prompt to close" e2e_window_gone "$prompt"
e2e_wait_exit "$vmodem_pid" "the port to be closed (the virtual modem to end)"

# Every stage of the dial, told as it came.
e2e_wait_until 60 "the last status line to be told" grep -qx "added Modem Desconectado." "$follow_log"
diff -u - "$follow_log" >&2 <<'EOF' || fail "the status lines as the screen reader was told them"
ready
removed
added Discando...
added ATDP5551234
added Aguardando Atendimento ...
added Modem Desconectado.
EOF

# The fourth line waits below the three rows shown, until the user scrolls.
expect_view Kuvora <<EOF
filler "Kuvora"
  image
  button "Discar"
  label "Telefone:"
  button "Fechar"
  radio button "Pulso" checked
  radio button "Tom"
  combo box "$vmodem_pty"
    list hidden
      list item "COM1"
      list item "COM2"
      list item "COM3"
      list item "COM4"
    text = "$vmodem_pty"
  list "Status"
    list item "Discando..."
    list item "ATDP5551234"
    list item "Aguardando Atendimento ..."
    list item "Modem Desconectado." hidden
  text "Telefone:" = "5551234"
EOF

e2e_running "$kuvora_pid" || fail "kuvora ended during the dial"
echo "PASS: the window as a screen reader reads it"
