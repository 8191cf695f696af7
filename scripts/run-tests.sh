#!/usr/bin/env bash
# Sets everything up, builds, and runs the whole test suite; then the core and
# GUI tests again in an AddressSanitizer + UndefinedBehaviorSanitizer build.
# FUNDSCORER_NO_SANITIZE=1 skips the sanitizer pass.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
export QT_QPA_PLATFORM=offscreen
"$here/scripts/setup.sh"
jobs="$(nproc)"
log="$(mktemp)"
ctest --test-dir "${FUNDSCORER_BUILD_DIR:-$here/build}" --output-on-failure -j "$jobs" 2>&1 | tee "$log"
# ctest's closing line, "100% tests passed, 0 tests failed out of 425", restated
# at the very end so the result is the last thing a reader sees.
summary="$(sed -n 's/^[0-9]*% tests passed, \([0-9]*\) tests failed out of \([0-9]*\)$/\2 \1/p' "$log" |
    awk '{printf "tests: %d passed, %d failed\n", $1 - $2, $2}')"
rm -f "$log"

if [ "${FUNDSCORER_NO_SANITIZE:-0}" != "1" ]; then
    echo "== AddressSanitizer + UndefinedBehaviorSanitizer pass =="
    FUNDSCORER_SKIP_PACKAGES=1 FUNDSCORER_BUILD_DIR="$here/build-asan" FUNDSCORER_BUILD_TYPE=Debug \
        FUNDSCORER_CMAKE_ARGS="-DFUNDSCORER_SANITIZE=ON -DFUNDSCORER_BENCH=OFF" "$here/scripts/setup.sh"
    ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1 \
        LSAN_OPTIONS=suppressions="$here/tests/support/lsan.supp" \
        ctest --test-dir "$here/build-asan" --output-on-failure -j "$jobs"
fi

if [ "${FUNDSCORER_NO_FUZZ:-0}" != "1" ]; then
    bash "$here/scripts/run-fuzz.sh"
fi

echo "== Summary =="
echo "$summary"
