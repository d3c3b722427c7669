#!/usr/bin/env bash
# Kuvora - telephone dialler. SPDX-License-Identifier: GPL-3.0-or-later
#
# Installs the build into a temporary prefix and checks what a desktop reads
# there: the desktop entry, the AppStream metainfo, the icons and the manual
# page, each by its own validator, and that they name each other rightly.
#   install.sh <build dir> <project version>
set -euo pipefail

build=$1
version=$2
root=$(mktemp -d "${TMPDIR:-/tmp}/kuvora-install.XXXXXX")
trap 'rm -rf "$root"' EXIT
fails=0
fail() {
    echo "FAIL: $*" >&2
    fails=$((fails + 1))
}

prefix=$root/usr
cmake --install "$build" --prefix "$prefix" >/dev/null

desktop=$prefix/share/applications/kuvora.desktop
metainfo=$prefix/share/metainfo/org.orvandel.Kuvora.metainfo.xml
man=$prefix/share/man/man1/kuvora.1.gz
[ -x "$prefix/libexec/kuvora/kuvora-portkeeper" ] || fail "not installed: usr/libexec/kuvora/kuvora-portkeeper (the port keeper)"
[ -f "$prefix/libexec/kuvora/kuvora-window.so" ] || fail "not installed: usr/libexec/kuvora/kuvora-window.so (the window's module)"
for f in "$prefix/bin/kuvora" "$desktop" "$metainfo" "$man" "$prefix/share/doc/kuvora/copyright"; do
    [ -f "$f" ] || fail "not installed: ${f#"$root"/}"
done
[ "$fails" -eq 0 ] || exit 1

# Both validators clean, without so much as a hint.
out=$(desktop-file-validate "$desktop" 2>&1) || fail "desktop-file-validate: $out"
[ -z "$out" ] || fail "desktop-file-validate: $out"
out=$(appstreamcli validate --no-net "$metainfo" 2>&1) || fail "appstreamcli validate: $out"

grep -q "<release version=\"$version\"" "$metainfo" || fail "metainfo has no release $version"
grep -q '<url type="homepage">https://[^<]' "$metainfo" || fail "metainfo names no homepage"

# What the entry and the metainfo name must be there.
key() { sed -n "s/^$1=//p" "$desktop"; }
[ "$(key Exec)" = "kuvora %u" ] || fail "Exec is '$(key Exec)'"
# One main category, so that the entry shows once in a menu.
[ "$(key Categories)" = "Network;Telephony;" ] || fail "Categories is '$(key Categories)'"
[ -x "$prefix/bin/$(key Exec | cut -d' ' -f1)" ] || fail "Exec names no installed program"
grep -q "<launchable type=\"desktop-id\">kuvora.desktop</launchable>" "$metainfo" || fail "metainfo launches no kuvora.desktop"

# The icon at each size it claims, at least one larger than 32x32.
icon=$(key Icon)
larger=0
for png in "$prefix"/share/icons/hicolor/*/apps/"$icon".png; do
    [ -f "$png" ] || { fail "no hicolor icon '$icon'"; break; }
    dir=$(basename "$(dirname "$(dirname "$png")")")
    size=$(file -b "$png" | sed -n 's/^PNG image data, \([0-9]*\) x \([0-9]*\),.*/\1x\2/p')
    [ "$size" = "$dir" ] || fail "${png#"$root"/} is ${size:-no PNG}"
    [ "${dir%%x*}" -gt 32 ] && larger=1
done
[ -f "$prefix/share/icons/hicolor/32x32/apps/$icon.png" ] || fail "no 32x32 icon"
[ "$larger" -eq 1 ] || fail "no icon larger than 32x32"

# The manual page formats without a warning and names every option.
warnings=$(LC_ALL=C.UTF-8 MANROFFSEQ='' MANWIDTH=80 man --warnings -l "$man" 2>&1 >/dev/null) || fail "man: $warnings"
[ -z "$warnings" ] || fail "man page warnings: $warnings"
page=$(LC_ALL=C.UTF-8 MANWIDTH=200 man -l "$man" 2>/dev/null)
for option in /p /t0 /n /a tel: --help --version --portas portas.conf; do
    grep -qF -- "$option" <<<"$page" || fail "man page does not mention $option"
done

[ "$("$prefix/bin/kuvora" --version)" = "Kuvora $version" ] || fail "installed kuvora --version"

# The installed program finds its installed port keeper: an auto-dial on a
# pseudo-terminal (Qt's offscreen platform, no display needed) has a keeper
# holding the port beside the program, and says nothing about one.
keeper_check=$(python3 - "$prefix/bin/kuvora" <<'PYTHON' 2>&1
import os, pty, select, signal, subprocess, sys, time

master, slave = pty.openpty()
env = dict(os.environ, QT_QPA_PLATFORM="offscreen")
program = subprocess.Popen([sys.argv[1], "/p" + os.ttyname(slave), "/n", "5551234", "/a"], env=env,
                           stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)
received = b""
deadline = time.monotonic() + 60
while b"\r\n" not in received and time.monotonic() < deadline and program.poll() is None:
    if select.select([master], [], [], 1)[0]:
        received += os.read(master, 100)
keepers = []
for pid in filter(str.isdigit, os.listdir("/proc")):
    try:
        with open(f"/proc/{pid}/status") as status:
            fields = dict(line.rstrip("\n").split(":\t", 1) for line in status if ":\t" in line)
    except OSError:
        continue
    if fields.get("PPid") == str(program.pid) and fields.get("Name", "").startswith("kuvora-portkee"):
        keepers.append(pid)
if program.poll() is None:
    program.send_signal(signal.SIGTERM)
errors = program.communicate(timeout=60)[1].decode(errors="replace")
if b"ATDT5551234\r\n" not in received:
    print(f"no dial command at the port (got {received!r}): {errors}")
elif not keepers:
    print(f"no port keeper during the dial: {errors}")
elif "kuvora-portkeeper" in errors:
    print(errors)
PYTHON
) || fail "the installed program's keeper: could not check ($keeper_check)"
[ -z "$keeper_check" ] || fail "the installed program's keeper: $keeper_check"

[ "$fails" -eq 0 ] && echo "install: all checks passed"
exit $((fails > 0))
