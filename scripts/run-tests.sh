#!/usr/bin/env bash
# Sets everything up, builds, and runs the whole test suite; then the whole
# suite again in an AddressSanitizer + UndefinedBehaviorSanitizer build, and
# each fuzz target for a short time.
# FUNDSCORER_NO_SANITIZE=1 skips the sanitizer pass, FUNDSCORER_NO_FUZZ=1 the
# fuzz pass. The sanitizer pass runs the core suites (every GoogleTest
# executable and the programs the CLI tests start); FUNDSCORER_SANITIZE_GUI=1
# adds the GUI tests (a long run on a 2-core machine).
# The tests that drive the program through the fixture server run with every
# service on a port of its own in the main pass (a request sent under the
# wrong service key then fails) and with one port for all in the sanitizer
# pass, so both ways of serving stay covered without a third run.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
export QT_QPA_PLATFORM=offscreen
"$here/scripts/setup.sh"
jobs="$(nproc)"
log="$(mktemp)"
FUNDSCORER_FIXTURE_PORTS=per-service \
    ctest --test-dir "${FUNDSCORER_BUILD_DIR:-$here/build}" --output-on-failure -j "$jobs" 2>&1 | tee "$log"
# ctest's closing line, "100% tests passed, 0 tests failed out of 425", restated
# at the very end so the result is the last thing a reader sees.
summary="$(sed -n 's/^[0-9]*% tests passed, \([0-9]*\) tests failed out of \([0-9]*\)$/\2 \1/p' "$log" |
    awk '{printf "tests: %d passed, %d failed\n", $1 - $2, $2}')"
rm -f "$log"

if [ "${FUNDSCORER_NO_SANITIZE:-0}" != "1" ]; then
    echo "== AddressSanitizer + UndefinedBehaviorSanitizer pass =="
    asan="$here/build-asan"
    cmake -S "$here" -B "$asan" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DFUNDSCORER_SANITIZE=ON \
        -DFUNDSCORER_BENCH=OFF >/dev/null
    # Chromium inside Qt WebEngine trips ASan in its own code (a sized delete
    # of the wrong size in libQt6WebEngineCore), so the test that runs the real
    # embedded browser stays out of this pass; the trading pages' logic runs
    # here in gui_TradingPages_test and the core suites.
    core_tests="test_toolkit test_platform test_fund test_ranking test_lists test_settings test_trading
        test_portfolio test_cloud test_history test_analysis test_charts test_cli test_fixtures test_alerts
        test_estimate"
    exclude=(-E '^gui_')
    if [ "${FUNDSCORER_SANITIZE_GUI:-0}" = "1" ]; then
        # shellcheck disable=SC2086
        cmake --build "$asan" -j "$jobs"
        exclude=(-E '^gui_EmbeddedBrowser_test$')
    else
        # The CLI tests run the built programs, so those are built too.
        # shellcheck disable=SC2086
        cmake --build "$asan" -j "$jobs" --target $core_tests fundscorer-cli fundscorer-fixtures
    fi
    FUNDSCORER_FIXTURE_PORTS=shared ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1 \
        LSAN_OPTIONS=suppressions="$here/tests/support/lsan.supp" \
        ctest --test-dir "$asan" --output-on-failure -j "$jobs" "${exclude[@]}"
fi

if [ "${FUNDSCORER_NO_FUZZ:-0}" != "1" ]; then
    bash "$here/scripts/run-fuzz.sh"
fi

echo "== Summary =="
echo "$summary"
