#!/usr/bin/env bash
# Builds the game and starts it in a window.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
"$root/scripts/setup.sh"
dir="$root/build/release"
cmake -S "$root" -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$dir" -j "$(nproc)" --target brainloaf marquee_server
# The promotion service the main menu shows: the loopback Marquee server, unless one is named.
if [ -z "${GW_MARQUEE_URL:-}" ]; then
  "$dir/server/marquee/marquee_server" 8471 &
  server=$!
  trap 'kill "$server" 2>/dev/null || true' EXIT
fi
"$dir/app/brainloaf" "$@"
