#!/usr/bin/env bash
# Kuvora - telephone dialler. SPDX-License-Identifier: GPL-3.0-or-later
#
# run_fuzzer.sh FUZZER CORPUS RUNS WORKDIR [libFuzzer options...]
# Runs one libFuzzer target for a fixed number of inputs from a fixed seed,
# starting from the committed corpus, which it leaves as it is: new inputs go
# to WORKDIR/new, and an input that breaks something to WORKDIR/crash-<hash>.
# To keep such an input as a regression case, copy it into the corpus: the
# fuzz_replay_* tests of every build run the whole corpus.
set -euo pipefail

fuzzer=$1 corpus=$2 runs=$3 work=$4
shift 4
rm -rf "$work"
mkdir -p "$work/new"
exec "$fuzzer" -runs="$runs" -seed=1 -artifact_prefix="$work/" -print_final_stats=1 \
    "$@" "$work/new" "$corpus"
