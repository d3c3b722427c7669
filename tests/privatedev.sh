# Kuvora - telephone dialler. SPDX-License-Identifier: GPL-3.0-or-later
# shellcheck shell=bash
#
# Runs a program in a private mount namespace whose /dev is a fresh tmpfs
# holding only what programs need (null, zero, urandom, tty, pts, shm, and
# ptmx as a link into pts), so that a test can give a device the name it
# wants or make device nodes of its own choosing there. Nothing outside the
# namespace changes. Needs root (as CI has); otherwise it says so and ends
# with status 77, which the tests count as skipped.
#
# Usage: privatedev.sh [--bind DEVICE NAME]... PROGRAM [ARGUMENTS...]
#   --bind DEVICE NAME   DEVICE appears in the private /dev as NAME

set -euo pipefail

if [[ $(id -u) -ne 0 ]] || ! command -v unshare >/dev/null ||
    ! unshare --mount --propagation private true 2>/dev/null; then
    echo "SKIP: needs root and a private mount namespace (unshare) for a /dev of its own"
    exit 77
fi

binds=()
while [[ ${1-} == --bind ]]; do
    binds+=("$2" "$3")
    shift 3
done

newdev=$(mktemp -d "${TMPDIR:-/tmp}/kuvora-dev.XXXXXX")
export KUVORA_PRIVATE_DEV=1
# The program takes this process's place, so that whoever started it can stop it.
# shellcheck disable=SC2016 # expanded by the inner shell
exec unshare --mount --propagation private bash -euc '
    newdev=$1 nbinds=$2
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
    # New pseudo-terminals come from the bound devpts, through its own ptmx.
    ln -s pts/ptmx "$newdev/ptmx"
    for ((i = 0; i < nbinds; i++)); do
        touch "$newdev/$2"
        mount --bind "$1" "$newdev/$2"
        shift 2
    done
    mount --move "$newdev" /dev
    # Moved away, the folder is empty again, on the one file system both see.
    rmdir "$newdev"
    exec "$@"
' privatedev "$newdev" $((${#binds[@]} / 2)) "${binds[@]}" "$@"
