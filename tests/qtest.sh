# Kuvora - telephone dialler. SPDX-License-Identifier: GPL-3.0-or-later
# shellcheck shell=bash
#
# Runs a QtTest program (with the test functions given, or all) and ends
# with its status, except that a run in which every test function was
# skipped and none failed ends with status 77, which the tests count as
# skipped: where every pseudo-terminal is refused (a private pid namespace),
# the summary then says which tests did not run, and their output why.
#
# Usage: qtest.sh PROGRAM [ARGUMENTS...]

set -u

log=$(mktemp "${TMPDIR:-/tmp}/kuvora-qtest.XXXXXX") || exit 1
status=0
"$@" | tee "$log"
status=${PIPESTATUS[0]}
# QtTest's own steps (initTestCase, cleanupTestCase) pass where nothing ran.
ran=$(grep -E '^PASS   : ' "$log" | grep -cvE '::(initTestCase|cleanupTestCase)\(\)$')
skipped=$(grep -cE '^SKIP   : ' "$log")
rm -f "$log"
if ((status == 0 && ran == 0 && skipped > 0)); then
    exit 77
fi
exit "$status"
