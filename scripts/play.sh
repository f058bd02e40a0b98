#!/usr/bin/env bash
# Builds the game and starts it in a window, with the loopback servers it talks to: the Gameweave
# server (login, services), the multiplayer server (online play) and the Marquee server (the main menu's
# promotion), unless GW_SERVER_URL, GW_MULTIPLAYER_URL or GW_MARQUEE_URL names another. Beside the
# Gameweave server it starts a presence broker (RabbitMQ, scripts/presence-broker.sh; its data and logs
# in build/servers/presence-broker/, gone when the game ends), so that friends are seen coming online
# and going away as it happens; without RabbitMQ the game plays without presence.
# The servers keep their state in build/servers/ across runs.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
"$root/scripts/setup.sh"
dir="$root/build/release"
cmake -S "$root" -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$dir" -j "$(nproc)" --target brainloaf marquee-server gameweave-server multiplayer-server plaza-server

servers=()
broker_dir="$root/build/servers/presence-broker"
broker_started=false
stop_servers() {
  for pid in "${servers[@]}"; do kill "$pid" 2>/dev/null || true; done
  if $broker_started; then "$root/scripts/presence-broker.sh" stop "$broker_dir" >/dev/null 2>&1 || true; fi
}
trap stop_servers EXIT
mkdir -p "$root/build/servers"
if [ -z "${GW_MARQUEE_URL:-}" ]; then
  "$dir/server/marquee/marquee-server" --port 8471 &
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
  # The presence broker asks the server about each player's login (his id and access token).
  presence=()
  broker_started=true
  if "$root/scripts/presence-broker.sh" start "$broker_dir" "http://127.0.0.1:8470/service/presence_broker/$service_key"; then
    # shellcheck disable=SC1091
    . "$broker_dir/broker.env"
    if [ -z "${UNAVAILABLE:-}" ]; then
      presence=(--presence-broker "127.0.0.1:$STOMP_PORT" --presence-login "$ADMIN_LOGIN:$ADMIN_PASSCODE"
        --presence-management "$MANAGEMENT_PORT")
      export GW_PRESENCE_HOST="localhost:$STOMP_TLS_PORT" GW_PRESENCE_CA_FILE="$CA_FILE"
    fi
  else
    echo "play.sh: the presence broker did not start; playing without presence" >&2
  fi
  "$dir/server/gameweave/gameweave-server" --quiet --port 8470 --consumer "$key:$secret" \
    --database "$root/build/servers/gameweave-server.db" --plaza "$GW_PLAZA_URL" --plaza-key "$plaza_key" --service-key "$service_key" \
    "${presence[@]}" &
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
