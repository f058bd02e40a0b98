#!/usr/bin/env bash
# Builds the game and starts it in a window, with the loopback servers it talks to: the Gameweave
# server (login, services), the multiplayer server (online play) and the Marquee server (the main menu's
# promotion), unless GW_SERVER_URL, GW_MULTIPLAYER_URL or GW_MARQUEE_URL names another.
# The servers keep their state in build/servers/ across runs.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
"$root/scripts/setup.sh"
dir="$root/build/release"
cmake -S "$root" -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$dir" -j "$(nproc)" --target brainloaf marquee_server gameweave-server multiplayer-server plaza-server

servers=()
trap 'for pid in "${servers[@]}"; do kill "$pid" 2>/dev/null || true; done' EXIT
mkdir -p "$root/build/servers"
if [ -z "${GW_MARQUEE_URL:-}" ]; then
  "$dir/server/marquee/marquee_server" 8471 &
  servers+=($!)
fi
plaza_key=$(sed -n 's/.*GW_DEFAULT_PLAZA_APPLICATION_KEY "\(.*\)"/\1/p' "$root/sdk/kernel/GWSettings.cpp")
if [ -z "${GW_PLAZA_URL:-}" ]; then
  # Plaza's pages for the Plaza dialogs; its one user is plaza@example.com, password "plaza-pass".
  "$dir/server/plaza/plaza-server" --port 8473 --key "$plaza_key" >/dev/null &
  servers+=($!)
  export GW_PLAZA_URL=http://127.0.0.1:8473/
fi
# The key with which the multiplayer server asks the Gameweave server whether a login's token is real.
service_key=${GW_SERVICE_KEY:-$(od -An -N16 -tx1 /dev/urandom | tr -d ' \n')}
if [ -z "${GW_SERVER_URL:-}" ]; then
  # The game's product key and secret, as the game itself signs with them.
  config="$root/game/app/GameweaveConfiguration.h"
  key=$(sed -n 's/.*kGameweaveProductKey = "\(.*\)";/\1/p' "$config")
  secret=$(sed -n 's/.*kGameweaveProductSecret = "\(.*\)";/\1/p' "$config")
  "$dir/server/gameweave/gameweave-server" --quiet --port 8470 --consumer "$key:$secret" \
    --database "$root/build/servers/gameweave-server.db" --plaza "$GW_PLAZA_URL" --plaza-key "$plaza_key" --service-key "$service_key" &
  servers+=($!)
  export GW_SERVER_URL=http://127.0.0.1:8470/
fi
if [ -z "${GW_MULTIPLAYER_URL:-}" ]; then
  # Logins are vouched for by the Gameweave server (GW_SERVICE_KEY: the key it was started with, when
  # GW_SERVER_URL names one that is already running).
  "$dir/server/multiplayer/multiplayer-server" --quiet --port 8472 --database "$root/build/servers/multiplayer-server.db" \
    --gameweave "$GW_SERVER_URL" --service-key "$service_key" &
  servers+=($!)
  export GW_MULTIPLAYER_URL=http://127.0.0.1:8472/master
fi
"$dir/app/brainloaf" "$@"
