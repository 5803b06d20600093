#!/usr/bin/env bash
# Builds the libFuzzer targets with clang in build-fuzz and runs each one for
# a bounded time, failing on the first crash or failed check.
#   tools/fuzz.sh [SECONDS]   (default 30 seconds per target)
# New inputs that reach new code are kept in build-fuzz/corpus/<target>; a
# crashing input is saved as build-fuzz/crash-* and the script fails.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-30}
cmake -S . -B build-fuzz -G Ninja -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DTALVENOR_FUZZ=ON -DTALVENOR_BUILD_APP=OFF -DTALVENOR_BUILD_TESTS=OFF -DTALVENOR_BUILD_BENCH=OFF > /dev/null
cmake --build build-fuzz -j "${FUZZ_JOBS:-$(nproc)}"
for target in number_text_fuzz cli_options_fuzz experiment_file_fuzz; do
  corpus=build-fuzz/corpus/$target
  mkdir -p "$corpus"
  log=build-fuzz/$target.log
  echo "== fuzzing $target for $seconds s (its log: $log)"
  if ! build-fuzz/tests/fuzz/$target -max_total_time="$seconds" -timeout=10 -print_final_stats=1 \
      -artifact_prefix=build-fuzz/ "$corpus" "tests/fuzz/corpus/$target" > "$log" 2>&1; then
    tail -n 60 "$log"
    echo "fuzz: $target failed"
    exit 1
  fi
  grep -E '^Done [0-9]+ runs' "$log" || true
done
