#!/usr/bin/env bash
# Runs each benchmark of a program that matches a filter alone in a process of its own, as a new user
# runs one: nothing read before it on the thread, the C heap as a new process has it. `-n COUNT` runs
# each that many times, a new process each time. Prints the benchmarks' result lines only.
#
#   bench/run-alone.sh [-n COUNT] PROGRAM [FILTER] [BENCHMARK ARGUMENTS...]
#   bench/run-alone.sh -n 3 build/release/bench/xml/xml_bench Attributes
set -euo pipefail
count=1
if [[ "${1:-}" == "-n" ]]; then
  count=$2
  shift 2
fi
if [[ $# -lt 1 ]]; then
  sed -n '2,7p' "$0" >&2
  exit 2
fi
program=$1
filter=${2:-.}
shift $(($# >= 2 ? 2 : 1))
names=$("$program" --benchmark_list_tests --benchmark_filter="$filter")
for name in $names; do
  # The name as a regular expression that matches it alone.
  pattern="^$(sed 's/[][\.*^$+?(){}|]/\\&/g' <<<"$name")\$"
  for ((i = 0; i < count; ++i)); do
    "$program" --benchmark_filter="$pattern" "$@" 2>/dev/null | grep -F -- "$name" || true
  done
done
