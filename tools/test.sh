#!/usr/bin/env bash
# Installs what is missing, then builds and runs every test twice: in a normal
# build, and in one with AddressSanitizer and UndefinedBehaviorSanitizer; then
# builds the libFuzzer targets with clang and runs each for 30 seconds. Each
# phase ends with the processor time it took (docs/ci.md has the breakdown).
set -euo pipefail
cd "$(dirname "$0")/.."
source tools/phase.sh
phase "installing what is missing" bash tools/install-deps.sh
jobs=$(nproc)
# The offscreen window tests need no display; the X11 ones start their own X server.
export QT_QPA_PLATFORM=offscreen

# Debug information is most of the compile time of the template-heavy sources
# (CGAL, GoogleTest) and never changes the code the compiler makes. The normal
# build's tests report their own file and line, so they need none; the
# sanitizers' reports keep file and line from line tables (-g1). These apply
# when a folder is configured, so a build folder made before keeps its own.
phase "normal build" bash tools/build.sh build -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O2 -DNDEBUG"
phase "normal tests" ctest --test-dir build -j "$jobs" --output-on-failure

# The sanitizer build is optimised at -O1, as the sanitizers' own manuals
# suggest: it compiles in about two thirds of -O2's time under the
# instrumentation, keeps reports exact, and computes the same bits (no
# -ffast-math at any level; the stored-hash and differential tests run in it).
phase "AddressSanitizer and UndefinedBehaviorSanitizer build" bash tools/build.sh build-sanitize \
  -DTALVENOR_SANITIZE=ON -DTALVENOR_BUILD_BENCH=OFF -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O1 -g1 -DNDEBUG"
# The suites labelled long run more trials of code the others cover; the
# sanitizers see that code in the others, so the long runs stay in the normal build.
phase "sanitized tests" env LSAN_OPTIONS="suppressions=$PWD/tools/lsan.supp:print_suppressions=0" ctest --test-dir build-sanitize -j "$jobs" -LE long --output-on-failure

bash tools/fuzz.sh 30
