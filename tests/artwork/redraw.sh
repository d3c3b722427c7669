#!/usr/bin/env bash
# Kuvora - telephone dialler. SPDX-License-Identifier: GPL-3.0-or-later
#
# The committed pictures are what the drawing tool draws, byte for byte, the
# 2x drawings included; and the 1x pictures are still those the program has
# always shown (pictures-1x.sha256). Needs the title's font, Comic Neue
# (Debian fonts-comic-neue), as drawing them does.
#   redraw.sh <kuvora-drawartwork> <source>/resources
set -euo pipefail

tool=$1
resources=$2
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
out=$(mktemp -d "${TMPDIR:-/tmp}/kuvora-art.XXXXXX")
trap 'rm -rf "$out"' EXIT
fail() {
    echo "FAIL: $*" >&2
    exit 1
}

fc-list 'Comic Neue' | grep -q . || fail "the title's font Comic Neue is not installed (Debian fonts-comic-neue)"
XDG_RUNTIME_DIR=$out QT_QPA_PLATFORM=offscreen "$tool" "$out" 2>"$out.log" || { cat "$out.log" >&2; fail "the tool failed"; }
rm -f "$out.log"
drawn=0
for picture in "$out"/*.png; do
    name=${picture##*/}
    cmp -s "$picture" "$resources/$name" || fail "resources/$name is not what the tool draws"
    drawn=$((drawn + 1))
done
for committed in "$resources"/*.png; do
    [[ -f $out/${committed##*/} ]] || fail "the tool does not draw resources/${committed##*/}"
done
(cd "$resources" && sha256sum --quiet -c "$here/pictures-1x.sha256") || fail "a 1x picture changed"
echo "artwork: the tool draws all $drawn pictures as committed"
