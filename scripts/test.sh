#!/usr/bin/env bash
# Builds and runs every test: a normal build (warnings as errors) and an AddressSanitizer +
# UndefinedBehaviorSanitizer build. `--quick` runs the normal build only. A failing build or test does
# not stop the other build: the script ends with one line per build ("release: N passed, N failed")
# and fails when either has failed.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
"$root/scripts/setup.sh"

jobs=$(nproc)
# ccache, when present, keeps rebuilds of an unchanged tree cheap; paths are hashed relative to the
# checkout, and the working folder is left out of the hash, so another clone of the same tree hits the
# same entries.
launcher=()
if command -v ccache >/dev/null; then
  export CCACHE_BASEDIR="$root"
  export CCACHE_NOHASHDIR=1
  launcher=(-DCMAKE_C_COMPILER_LAUNCHER=ccache -DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
fi
quick=0
[[ "${1:-}" == "--quick" ]] && quick=1

summaries=()
failed=0

# run_suite NAME CMAKE-ARGS...: configures, builds and tests build/NAME, then adds its summary line.
run_suite() {
  local name=$1; shift
  local dir="$root/build/$name"
  local log="$dir/ctest-summary.log"
  echo "=== $name build"
  if ! cmake -S "$root" -B "$dir" -G Ninja -DGW_WERROR=ON "${launcher[@]}" "$@" >/dev/null ||
     ! cmake --build "$dir" -j "$jobs"; then
    summaries+=("$name: build failed")
    failed=1
    return
  fi
  echo "=== $name tests"
  local status=0
  (cd "$dir" && ctest -j "$jobs" --output-on-failure --timeout 600) | tee "$log" || status=$?
  # ctest closes with "NN% tests passed, F tests failed out of T".
  local line total bad
  line=$(grep -E '^[0-9]+% tests passed, [0-9]+ tests? failed out of [0-9]+' "$log" | tail -n 1 || true)
  if [[ -z "$line" ]]; then
    summaries+=("$name: no test ran (ctest exit $status)")
    failed=1
    return
  fi
  bad=$(sed -E 's/.* ([0-9]+) tests? failed out of.*/\1/' <<<"$line")
  total=$(sed -E 's/.*out of ([0-9]+).*/\1/' <<<"$line")
  summaries+=("$name: $((total - bad)) passed, $bad failed")
  if [[ $status -ne 0 || $bad -ne 0 ]]; then
    failed=1
  fi
}

run_suite release -DCMAKE_BUILD_TYPE=RelWithDebInfo
if [[ $quick -eq 0 ]]; then
  # LSAN_OPTIONS: clang 14's LeakSanitizer, scanning at exit the thread-local blocks that libraries
  # loaded at run time (Mesa's drivers) got through __tls_get_addr, can follow a stale block on Debian
  # 12's glibc and crash ("Tracer caught signal 11"); not tracking those blocks avoids it.
  ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
    LSAN_OPTIONS=intercept_tls_get_addr=0 run_suite sanitize -DCMAKE_BUILD_TYPE=Debug -DGW_SANITIZE=ON -DGW_BUILD_BENCH=OFF \
      -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++
fi

echo "=== summary"
printf '%s\n' "${summaries[@]}"
exit "$failed"
