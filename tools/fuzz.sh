#!/usr/bin/env bash
# Builds the libFuzzer targets with clang in build-fuzz and runs each one for
# a bounded time, failing on the first crash or failed check.
#   tools/fuzz.sh [SECONDS]   (default 30 seconds per target)
# New inputs that reach new code are kept in build-fuzz/corpus/<target>; a
# crashing input is saved as build-fuzz/crash-* and the script fails.
set -euo pipefail
cd "$(dirname "$0")/.."
source tools/phase.sh
seconds=${1:-30}
targets=(number_text_fuzz cli_options_fuzz experiment_file_fuzz)
# Line tables (-g1) are all a crash report needs to name the file and line.
cmake -S . -B build-fuzz -G Ninja -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O2 -g1 -DNDEBUG" \
  -DTALVENOR_FUZZ=ON -DTALVENOR_BUILD_APP=OFF -DTALVENOR_BUILD_TESTS=OFF -DTALVENOR_BUILD_BENCH=OFF > /dev/null
# Only the targets and the libraries they link: the programs and their manual
# pages would be built under the fuzzer's instrumentation for nothing.
phase "libFuzzer build" cmake --build build-fuzz -j "${FUZZ_JOBS:-$(nproc)}" --target "${targets[@]}"
fuzz() {
  local target=$1 corpus=build-fuzz/corpus/$1 log=build-fuzz/$1.log
  mkdir -p "$corpus"
  echo "(its log: $log)"
  if ! build-fuzz/tests/fuzz/$target -max_total_time="$seconds" -timeout=10 -print_final_stats=1 \
      -artifact_prefix=build-fuzz/ "$corpus" "tests/fuzz/corpus/$target" > "$log" 2>&1; then
    tail -n 60 "$log"
    echo "fuzz: $target failed"
    return 1
  fi
  grep -E '^Done [0-9]+ runs' "$log" || true
}
for target in "${targets[@]}"; do
  phase "fuzzing $target for $seconds s" fuzz "$target"
done
