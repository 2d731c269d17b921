#!/usr/bin/env bash
# Runs every test: the normal build, the build with AddressSanitizer and
# UndefinedBehaviorSanitizer, and each fuzzer for a bounded time.
#   FUZZ_SECONDS=60   seconds per fuzzer (0 skips fuzzing)
#   SKIP_SANITIZE=1   skip the sanitizer build
#   ZAVEL_WERROR=OFF  let compiler warnings pass (CI treats them as errors)
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
cd "$here"
bash scripts/setup.sh

jobs=$(nproc)
fuzz_seconds=${FUZZ_SECONDS:-60}
werror=-DZAVEL_WERROR=${ZAVEL_WERROR:-ON}

echo "== build"
bash scripts/build.sh "$here/build" "$werror"
echo "== tests"
ctest --test-dir "$here/build" -j "$jobs" --output-on-failure --timeout 300

if [ "${SKIP_SANITIZE:-0}" != 1 ]; then
  echo "== build with AddressSanitizer and UndefinedBehaviorSanitizer"
  bash scripts/build.sh "$here/build-asan" "$werror" -DZAVEL_SANITIZE=ON -DCMAKE_BUILD_TYPE=Debug
  echo "== tests with AddressSanitizer and UndefinedBehaviorSanitizer"
  ASAN_OPTIONS=detect_leaks=1:abort_on_error=0 UBSAN_OPTIONS=print_stacktrace=1 \
    ctest --test-dir "$here/build-asan" -j "$jobs" --output-on-failure --timeout 600
fi

if [ "$fuzz_seconds" != 0 ]; then
  echo "== fuzzers, ${fuzz_seconds}s each"
  CC=clang CXX=clang++ bash scripts/build.sh "$here/build-fuzz" "$werror" -DZAVEL_FUZZ=ON -DZAVEL_TESTS=OFF
  mkdir -p "$here/build-fuzz/corpus"
  pids=()
  for f in "$here"/build-fuzz/fuzz/*; do
    [ -x "$f" ] || continue
    name=$(basename "$f")
    corpus="$here/build-fuzz/corpus/$name"
    mkdir -p "$corpus"
    seeds=()
    [ -d "$here/fuzz-seeds/$name" ] && seeds+=("$here/fuzz-seeds/$name")
    ( "$f" -max_total_time="$fuzz_seconds" -rss_limit_mb=2048 -timeout=10 \
        "$corpus" "${seeds[@]}" >"$here/build-fuzz/$name.log" 2>&1 \
        && echo "fuzz $name: no crash in ${fuzz_seconds}s" \
        || { echo "fuzz $name: FAILED"; tail -n 40 "$here/build-fuzz/$name.log"; exit 1; } ) &
    pids+=($!)
  done
  status=0
  for p in "${pids[@]}"; do wait "$p" || status=1; done
  [ $status -eq 0 ] || { echo "fuzzing found a fault"; exit 1; }
fi
echo "== all tests passed"
