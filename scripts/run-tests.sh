#!/usr/bin/env bash
# Sets everything up, builds, and runs the whole test suite; then the core and
# GUI tests again in an AddressSanitizer + UndefinedBehaviorSanitizer build.
# FUNDSCORER_NO_SANITIZE=1 skips the sanitizer pass.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
export QT_QPA_PLATFORM=offscreen
"$here/scripts/setup.sh"
jobs="$(nproc)"
ctest --test-dir "${FUNDSCORER_BUILD_DIR:-$here/build}" --output-on-failure -j "$jobs"

if [ "${FUNDSCORER_NO_SANITIZE:-0}" != "1" ]; then
    echo "== AddressSanitizer + UndefinedBehaviorSanitizer pass =="
    FUNDSCORER_SKIP_PACKAGES=1 FUNDSCORER_BUILD_DIR="$here/build-asan" FUNDSCORER_BUILD_TYPE=Debug \
        FUNDSCORER_CMAKE_ARGS="-DFUNDSCORER_SANITIZE=ON -DFUNDSCORER_BENCH=OFF" "$here/scripts/setup.sh"
    ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1 \
        LSAN_OPTIONS=suppressions="$here/tests/support/lsan.supp" \
        ctest --test-dir "$here/build-asan" --output-on-failure -j "$jobs"
fi
