#!/usr/bin/env bash
# Kuvora - telephone dialler. SPDX-License-Identifier: GPL-3.0-or-later
#
# Builds the Debian package as a user would (cpack -G DEB) and runs lintian on
# it: no error is allowed; the dependencies come from dpkg-shlibdeps plus what
# the program loads at run time (Qt's platform plugins, Qt's Portuguese texts,
# the window's font, libudev), and Qt's Wayland platform is recommended.
#   debian.sh <build dir>
set -euo pipefail

build=$1
out=$(mktemp -d "${TMPDIR:-/tmp}/kuvora-deb.XXXXXX")
trap 'rm -rf "$out"' EXIT
fail() {
    echo "FAIL: $*" >&2
    exit 1
}

(cd "$build" && cpack -G DEB -B "$out" >"$out/cpack.log" 2>&1) || { cat "$out/cpack.log" >&2; fail "cpack"; }
debs=("$out"/*.deb)
[ ${#debs[@]} -eq 1 ] && [ -f "${debs[0]}" ] || fail "cpack made no single .deb: ${debs[*]}"
deb=${debs[0]}

depends=$(dpkg-deb -f "$deb" Depends)
echo "Depends: $depends"
grep -q 'libqt6widgets6' <<<"$depends" || fail "no Qt library dependency from dpkg-shlibdeps"
# What the program loads at run time, which no linker sees.
for package in qt6-qpa-plugins qt6-translations-l10n fonts-dejavu-core libudev1; do
    grep -Eq "(^|, )$package(,|$)" <<<"$depends" || fail "no dependency on $package"
done
# `./dev run` installs whatever the installed program depends on beyond the
# libraries (which the build packages bring), so that it runs as installed.
dev=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)/dev
run_packages=$(sed -n '/^run_packages=(/,/^)/{/^run_packages=(/d;/^)/d;s/#.*//;p}' "$dev")
[ -n "$run_packages" ] || fail "no run_packages list in $dev"
for package in $(tr ',' '\n' <<<"$depends" | sed 's/(.*//;s/|.*//;s/ //g' | grep -v '^lib'); do
    grep -qw -- "$package" <<<"$run_packages" || fail "./dev run does not install $package, a dependency of the package"
done
recommends=$(dpkg-deb -f "$deb" Recommends)
grep -Eq '(^|, )qt6-wayland(,|$)' <<<"$recommends" || fail "qt6-wayland is not recommended: $recommends"
contents=$(dpkg-deb -c "$deb")
grep -q ' ./usr/bin/kuvora$' <<<"$contents" || fail "no usr/bin/kuvora in the package"
grep -q ' ./usr/libexec/kuvora/kuvora-portkeeper$' <<<"$contents" ||
    fail "no usr/libexec/kuvora/kuvora-portkeeper (the port keeper) in the package"
grep -q ' ./usr/libexec/kuvora/kuvora-window.so$' <<<"$contents" ||
    fail "no usr/libexec/kuvora/kuvora-window.so (the window's module) in the package"

lintian --fail-on error --tag-display-limit 0 "$deb" || fail "lintian found errors"
echo "debian: $(basename "$deb") passed lintian"
