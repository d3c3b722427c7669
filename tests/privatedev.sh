# Kuvora - telephone dialler. SPDX-License-Identifier: GPL-3.0-or-later
# shellcheck shell=bash
#
# Runs a test program in a private mount namespace whose /dev is a fresh
# tmpfs holding only what programs need (null, zero, urandom, tty, pts, shm,
# ptmx), so that the test can make device nodes of its own choosing there.
# Nothing outside the namespace changes. Needs root (as CI has); otherwise
# it says so and is counted as skipped.
#
# Usage: privatedev.sh TEST_PROGRAM [ARGUMENTS...]

set -euo pipefail

if [[ $(id -u) -ne 0 ]] || ! command -v unshare >/dev/null ||
    ! unshare --mount --propagation private true 2>/dev/null; then
    echo "SKIP: needs root and a private mount namespace (unshare) for a /dev of its own"
    exit 77
fi

newdev=$(mktemp -d "${TMPDIR:-/tmp}/kuvora-dev.XXXXXX")
trap 'rmdir "$newdev" 2>/dev/null || true' EXIT
# shellcheck disable=SC2016 # expanded by the inner shell
KUVORA_PRIVATE_DEV=1 unshare --mount --propagation private bash -euc '
    newdev=$1
    shift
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
    mount --move "$newdev" /dev
    exec "$@"
' privatedev "$newdev" "$@"
