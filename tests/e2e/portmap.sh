# Kuvora - telephone dialler. SPDX-License-Identifier: GPL-3.0-or-later
# shellcheck shell=bash source-path=SCRIPTDIR
#
# COM names that reach USB modems. On a fake USB machine (umockdev: a sysfs
# and /dev holding a CDC-ACM modem and an FTDI serial adapter, each a
# pseudo-terminal underneath), "kuvora --portas" lists both with their stable
# names, drivers, vendors and models and the line that maps a COM name to
# each; kuvora/portas.conf maps COM names, the user's over the system's, and
# skips its broken entries one by one; and a host's "/p3 /n 5551234 /a"
# dials whatever COM3 is mapped to: the fake modem, and a virtual modem on a
# plain pseudo-terminal. The modem found first is offered COM2, and with that
# one line copied into portas.conf a start from the menu (a tel: link, no /p)
# dials it on Enter.
#
# Usage: portmap.sh KUVORA VMODEM USBMODEMS DESCRIPTION

# shellcheck source=lib.sh
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"

kuvora=$1
vmodem=$2
usbmodems=$3
description=$4
[[ -x $usbmodems ]] || fail "no fake USB machine: $usbmodems"
command -v umockdev-wrapper >/dev/null || fail "umockdev is not installed"

acm_id=/dev/serial/by-id/usb-U.S._Robotics_USB_Modem_0000001-if00
usb_id=/dev/serial/by-id/usb-FTDI_FT232R_USB_UART_A5012345-if00-port0
user_map=$XDG_CONFIG_HOME/kuvora/portas.conf
export XDG_CONFIG_DIRS=$e2e_dir/system
system_map=$XDG_CONFIG_DIRS/kuvora/portas.conf
mkdir -p "${user_map%/*}" "${system_map%/*}"
# umockdev's library is preloaded ahead of the sanitizer build's runtime.
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}verify_asan_link_order=0"

acm_raw=$e2e_dir/acm.raw
usb_raw=$e2e_dir/usb.raw
e2e_spawn --errors usbmodems "$usbmodems" "$description" "/dev/ttyACM0=$acm_raw" "/dev/ttyUSB0=$usb_raw"
e2e_wait_until 30 "the fake USB machine" e2e_has_line "$e2e_dir/usbmodems.log"
UMOCKDEV_DIR=$(head -n1 "$e2e_dir/usbmodems.log")
export UMOCKDEV_DIR
[[ -d $UMOCKDEV_DIR ]] || fail "the fake USB machine gave no folder: '$UMOCKDEV_DIR'"

out=$e2e_dir/portas.log
err=$e2e_dir/portas-errors.log
portas() {
    timeout 60 umockdev-wrapper "$kuvora" --portas >"$out" 2>"$err" || fail "kuvora --portas failed"
}
has_line() { # LINE
    grep -qxF -- "$1" "$out" || fail "--portas printed no line '$1'"
}
lacks() { # REGEX
    ! grep -qE -- "$1" "$out" || fail "--portas printed '$(grep -E -- "$1" "$out")'"
}
warnings() { # COUNT: the map's warnings, one per broken entry
    local count
    count=$(grep -c '^kuvora: ' "$err" || true)
    ((count == $1)) || fail "expected $1 warnings, got $count"
}

# No map: both lines found, with the line that gives each a free COM name.
: >"$user_map"
portas
has_line "  /dev/ttyACM0"
has_line "    nome estável: $acm_id"
has_line "    driver: cdc_acm"
has_line "    USB 0baf:0303, fabricante: U.S. Robotics, modelo: USR5637 56K Faxmodem"
has_line "  /dev/ttyUSB0"
has_line "    nome estável: $usb_id"
has_line "    driver: ftdi_sio"
has_line "    USB 0403:6001, fabricante: Future Technology Devices International, Ltd, modelo: FT232 Serial (UART) IC"
has_line "  COM3  /dev/ttyS2  ausente"
has_line "[portas]"
# The modem found first gets COM2, where a start from the menu dials.
has_line "COM2=$acm_id"
has_line "COM1=$usb_id"
warnings 0
[[ ! -s $acm_raw && ! -s $usb_raw ]] || fail "--portas wrote to a device"
cp "$out" "$e2e_dir/portas-first.log"

# With COM2 taken by the map, the lowest free names.
printf '[portas]\nCOM2=/dev/ttyS7\n' >"$user_map"
portas
has_line "COM1=$acm_id"
has_line "COM3=$usb_id"
lacks '^COM2='

# From here on the fake lines are found free: pseudo-terminals underneath.
e2e_need_pty_modem

# The user's map over the system's, name by name; broken entries skipped
# with one warning each, and the good ones around them still hold.
printf '[portas]\nCOM3=%s\nCOM4=%s\n' "$usb_id" "$usb_id" >"$system_map"
printf '[portas]\ncom3=%s\nCOM0=/dev/ttyACM0\nporta=/dev/ttyACM0\nCOM2=ttyACM0\nCOM5=\n[outra]\nCOM1=/dev/ttyACM0\n' \
    "$acm_id" >"$user_map"
portas
has_line "  COM1  /dev/ttyS0  $(grep '^  COM1 ' "$out" | sed 's/^  COM1  \/dev\/ttyS0  //')"
has_line "  COM2  /dev/ttyS1  ausente"
has_line "  COM3  $acm_id  presente e livre (mapeada em $user_map)"
has_line "  COM4  $usb_id  presente e livre (mapeada em $system_map)"
has_line "    aberta por: COM3"
has_line "    aberta por: COM4"
lacks '^COM[0-9]+='
warnings 5
for entry in 'COM0=/dev/ttyACM0' 'porta=/dev/ttyACM0' 'COM2=ttyACM0' 'COM5=' 'outra/COM1=/dev/ttyACM0'; do
    grep -qF "kuvora: $user_map: \"$entry\"" "$err" || fail "no warning for '$entry'"
done

# A map that is no file (here a folder) is skipped whole, with one warning.
rm "$user_map"
mkdir "$user_map"
portas
has_line "  COM3  $usb_id  presente e livre (mapeada em $system_map)"
warnings 1
grep -qxF "kuvora: $user_map: não é um arquivo comum (é uma pasta); ignorado" "$err" || fail "no warning for the map that is a folder"
rmdir "$user_map"
rm "$system_map"

# The kernel's console on the USB serial adapter (console=ttyUSB0): listed,
# but said to be no modem line, and no COM name offered for it. (The dial's
# own refusal of a console is in tst_modemline: under umockdev, the device
# opened shows the numbers of the pseudo-terminal underneath.)
console_list=$UMOCKDEV_DIR/sys/class/tty/console/active
mkdir -p "${console_list%/*}"
echo "tty0 ttyUSB0" >"$console_list"
console_refusal="não é uma linha de modem: é um console do sistema, onde o kernel escreve as suas mensagens (console= na linha de boot)"
: >"$user_map"
portas
has_line "  /dev/ttyUSB0"
has_line "    $console_refusal"
has_line "COM2=$acm_id"
lacks "=$usb_id\$"
rm -r "${console_list%/*}"
[[ ! -s $acm_raw && ! -s $usb_raw ]] || fail "--portas wrote to a device"

# A host's "/p3 /n 5551234 /a" reaches the mapped device: the fake USB modem
# through its stable name, then a virtual modem on a plain pseudo-terminal.
e2e_start_xvfb
autodial() { # RAW WRAPPER...
    local raw=$1
    shift
    e2e_spawn kuvora "$@" "$kuvora" /p3 /n 5551234 /a
    local kuvora_pid=$e2e_pid prompt
    prompt=$(e2e_wait_window '^Informa.*o$')
    e2e_expect_bytes "$raw" 'ATDT5551234\r\n' "the dial command on the mapped device"
    e2e_focus "$prompt"
    e2e_key Return
    e2e_expect_bytes "$raw" 'ATDT5551234\r\n<cr>\000ATH\000' "the whole dial on the mapped device"
    e2e_wait_window '^Kuvora$' >/dev/null
    e2e_stop "$kuvora_pid"
}

printf '[portas]\nCOM3=%s\n' "$acm_id" >"$user_map"
autodial "$acm_raw" umockdev-wrapper
[[ ! -s $usb_raw ]] || fail "the dial wrote to the other device"

# Started as the menu or a tel: link starts it, with no /p, after the one
# line that --portas offered for the modem is copied into portas.conf: Enter
# dials the modem.
{
    echo '[portas]'
    grep -x "COM2=.*" "$e2e_dir/portas-first.log"
} >"$user_map"
e2e_start_openbox
e2e_spawn kuvora umockdev-wrapper "$kuvora" tel:5551234
kuvora_pid=$e2e_pid
main=$(e2e_wait_window '^Kuvora$')
e2e_focus "$main"
e2e_key Return
prompt=$(e2e_wait_window '^Informa.*o$')
# After the bytes of the dial by COM3 above.
first_dial='ATDT5551234\r\n<cr>\000ATH\000'
e2e_expect_bytes "$acm_raw" "$first_dial"'ATDT5551234\r\n' "the dial command on the modem offered as COM2"
e2e_focus "$prompt"
e2e_key Return
e2e_expect_bytes "$acm_raw" "$first_dial$first_dial" "the whole dial on the modem offered as COM2"
e2e_stop "$kuvora_pid"
[[ ! -s $usb_raw ]] || fail "the dial wrote to the other device"

e2e_start_vmodem "$vmodem"
printf '[portas]\nCOM3=%s\n' "$vmodem_pty" >"$user_map"
autodial "$vmodem_raw" env
echo "PASS: port map"
