#!/usr/bin/env bash
# Fuzzes every target with libFuzzer under ASan+UBSan: `scripts/fuzz.sh [seconds per target] [target...]`
# (default 60 seconds, every target). Each target starts from its stored corpus and writes what it
# finds into build/fuzz/new/<target>/; a crash, a leak, an input slower than GW_FUZZ_TIMEOUT seconds
# (default 10) or one that needs more than 2 GB stops that target and fails the run.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
"$root/scripts/setup.sh"

seconds=${1:-60}
shift || true
timeout=${GW_FUZZ_TIMEOUT:-10}
dir="$root/build/fuzz"
launcher=()
if command -v ccache >/dev/null; then
  export CCACHE_BASEDIR="$root"
  launcher=(-DCMAKE_C_COMPILER_LAUNCHER=ccache -DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
fi
cmake -S "$root" -B "$dir" -G Ninja -DGW_WERROR=ON -DGW_LIBFUZZER=ON -DGW_SANITIZE=ON -DGW_BUILD_BENCH=OFF \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
  -DGW_FUZZ_TIMEOUT="$timeout" "${launcher[@]}" >/dev/null

targets=("$@")
if [[ ${#targets[@]} -eq 0 ]]; then
  mapfile -t targets < <(ls "$root/fuzz/corpus")
fi
cmake --build "$dir" -j "$(nproc)" --target "${targets[@]}"

failed=()
for target in "${targets[@]}"; do
  binary=$(find "$dir/fuzz" -type f -name "$target" -perm -u+x | head -n 1)
  mkdir -p "$dir/new/$target"
  echo "=== $target ($seconds s, -timeout=$timeout)"
  if ! ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
      "$binary" -max_total_time="$seconds" -timeout="$timeout" -rss_limit_mb=2048 \
      -artifact_prefix="$dir/new/$target/" "$dir/new/$target" "$root/fuzz/corpus/$target"; then
    failed+=("$target")
  fi
done
if [[ ${#failed[@]} -gt 0 ]]; then
  echo "fuzzing found faults in: ${failed[*]} (inputs in $dir/new/<target>/)"
  exit 1
fi
echo "no faults found"
