#!/usr/bin/env bash
# Builds and runs every test: a normal build (warnings as errors) and an AddressSanitizer +
# UndefinedBehaviorSanitizer build. `--quick` runs the normal build only.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
"$root/scripts/setup.sh"

jobs=$(nproc)
# ccache, when present, keeps rebuilds of an unchanged tree cheap; paths are hashed relative to the
# checkout so another clone of the same tree hits the same entries.
launcher=()
if command -v ccache >/dev/null; then
  export CCACHE_BASEDIR="$root"
  launcher=(-DCMAKE_C_COMPILER_LAUNCHER=ccache -DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
fi
quick=0
[[ "${1:-}" == "--quick" ]] && quick=1

run_suite() {
  local name=$1; shift
  local dir="$root/build/$name"
  echo "=== $name build"
  cmake -S "$root" -B "$dir" -G Ninja -DGW_WERROR=ON "${launcher[@]}" "$@" >/dev/null
  cmake --build "$dir" -j "$jobs"
  echo "=== $name tests"
  (cd "$dir" && ctest -j "$jobs" --output-on-failure --timeout 600)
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
