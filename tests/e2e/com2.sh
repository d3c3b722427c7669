# Kuvora - telephone dialler. SPDX-License-Identifier: GPL-3.0-or-later
# shellcheck shell=bash source-path=SCRIPTDIR
#
# "COM2" itself: "/p2 /a" must dial on /dev/ttyS1. The program runs in a
# private mount namespace whose /dev holds the virtual modem's pseudo-terminal
# as ttyS1, so nothing outside the namespace changes. Needs root (as CI has).
#
# Usage: com2.sh KUVORA VMODEM

# shellcheck source=lib.sh
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"

kuvora=$1
vmodem=$2

if [[ $(id -u) -ne 0 ]] || ! command -v unshare >/dev/null ||
    ! unshare --mount --propagation private true 2>/dev/null; then
    echo "SKIP: needs root and a private mount namespace (unshare) to give COM2 a /dev/ttyS1"
    exit 77
fi

e2e_start_xvfb
e2e_start_vmodem "$vmodem" --once

newdev=$e2e_dir/dev
mkdir "$newdev"
# shellcheck disable=SC2016 # expanded by the inner shell
e2e_spawn kuvora unshare --mount --propagation private bash -euc '
    newdev=$1 pty=$2
    shift 2
    mount -t tmpfs -o mode=755 kuvora-dev "$newdev"
    for node in null zero urandom tty; do
        touch "$newdev/$node"
        mount --bind "/dev/$node" "$newdev/$node"
    done
    for dir in pts shm; do
        mkdir "$newdev/$dir"
        mount --bind "/dev/$dir" "$newdev/$dir"
    done
    touch "$newdev/ttyS1"
    mount --bind "$pty" "$newdev/ttyS1"
    mount --move "$newdev" /dev
    exec "$@"
' com2 "$newdev" "$vmodem_pty" "$kuvora" /p2 /n 5551234 /a

prompt=$(e2e_wait_window '^Informa.*o$')
e2e_expect_bytes "$vmodem_raw" 'ATDT5551234\r\n' "the dial command on COM2"
e2e_focus "$prompt"
e2e_key Return
e2e_wait_exit "$vmodem_pid" "COM2 to be closed (the virtual modem to end)"
e2e_expect_bytes "$vmodem_raw" 'ATDT5551234\r\n<cr>\000ATH\000' "the whole dial on COM2"
echo "PASS: COM2 is /dev/ttyS1"
