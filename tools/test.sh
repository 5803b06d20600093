#!/usr/bin/env bash
# Installs what is missing, then builds and runs every test twice: in a normal
# build, and in one with AddressSanitizer and UndefinedBehaviorSanitizer; then
# builds the libFuzzer targets with clang and runs each for 30 seconds.
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/install-deps.sh
jobs=$(nproc)
# The offscreen window tests need no display; the X11 ones start their own X server.
export QT_QPA_PLATFORM=offscreen

echo "== normal build"
bash tools/build.sh build
ctest --test-dir build -j "$jobs" --output-on-failure

echo "== AddressSanitizer and UndefinedBehaviorSanitizer build"
bash tools/build.sh build-sanitize -DTALVENOR_SANITIZE=ON -DTALVENOR_BUILD_BENCH=OFF
# The suites labelled long run more trials of code the others cover; the
# sanitizers see that code in the others, so the long runs stay in the normal build.
LSAN_OPTIONS="suppressions=$PWD/tools/lsan.supp:print_suppressions=0" ctest --test-dir build-sanitize -j "$jobs" -LE long --output-on-failure

echo "== libFuzzer targets, 30 s each"
bash tools/fuzz.sh 30
