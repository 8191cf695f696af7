#!/usr/bin/env bash
# Builds the libFuzzer targets with clang and runs each for a short time
# (FUNDSCORER_FUZZ_SECONDS, default 20). A crash fails the run.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
jobs="$(nproc)"
echo "== Fuzz targets (libFuzzer, ${FUNDSCORER_FUZZ_SECONDS:-20} s each) =="
fuzz_build="$here/build-fuzz"
cmake -S "$here" -B "$fuzz_build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCMAKE_C_COMPILER=clang-14 -DCMAKE_CXX_COMPILER=clang++-14 \
    -DFUNDSCORER_FUZZ=ON -DFUNDSCORER_TESTS=OFF -DFUNDSCORER_BENCH=OFF >/dev/null
targets=$(cd "$here/fuzz" && ls *_fuzz.cpp | sed 's/\.cpp$//')
# shellcheck disable=SC2086
cmake --build "$fuzz_build" -j "$jobs" --target $targets
for target in $targets; do
    corpus="$(mktemp -d)"
    dict=()
    if [ -f "$here/fuzz/$target.dict" ]; then dict=(-dict="$here/fuzz/$target.dict"); fi
    echo "-- $target"
    status=0
    (cd "$corpus" && "$fuzz_build/fuzz/$target" "${dict[@]}" -max_total_time="${FUNDSCORER_FUZZ_SECONDS:-20}" \
        -print_final_stats=1 "$corpus" >"$corpus.log" 2>&1) || status=$?
    tail -n 4 "$corpus.log"
    rm -f "$corpus.log"
    rm -rf "$corpus"
    if [ "$status" -ne 0 ]; then
        echo "fuzz target $target found a crash" >&2
        exit 1
    fi
done
