#!/usr/bin/env bash
# Builds the game and starts it in a window, with the loopback servers it talks to: the Gameweave
# server (login, services), the multiplayer server (online play) and the Marquee server (the main menu's
# promotion), unless GW_SERVER_URL, GW_MULTIPLAYER_URL or GW_MARQUEE_URL names another. Beside the
# Gameweave server it starts a presence broker (RabbitMQ, scripts/presence-broker.sh; its data and logs
# in build/servers/presence-broker/, gone when the game ends), so that friends are seen coming online
# and going away as it happens; without RabbitMQ the game plays without presence.
# The servers keep their state in build/servers/ across runs, and listen on 127.0.0.1 only, on the
# ports GW_PLAY_GAMEWEAVE_PORT (8470), GW_PLAY_MARQUEE_PORT (8471), GW_PLAY_MULTIPLAYER_PORT (8472)
# and GW_PLAY_PLAZA_PORT (8473). A server that cannot start (its port taken) stops the script before
# the game starts. However the script ends (the window closed, Ctrl-C, kill), it ends the game and
# everything it started.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
"$root/scripts/setup.sh"
dir="$root/build/release"
echo "play.sh: configuring the build in build/release ..."
cmake -S "$root" -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
echo "play.sh: building the game and the servers ..."
cmake --build "$dir" -j "$(nproc)" --target brainloaf marquee-server gameweave-server multiplayer-server plaza-server

gameweave_port=${GW_PLAY_GAMEWEAVE_PORT:-8470}
marquee_port=${GW_PLAY_MARQUEE_PORT:-8471}
multiplayer_port=${GW_PLAY_MULTIPLAYER_PORT:-8472}
plaza_port=${GW_PLAY_PLAZA_PORT:-8473}

game=
servers=()
broker_dir="$root/build/servers/presence-broker"
broker_started=false
broker_starter=
stopped=false
stop_all() {
  $stopped && return
  stopped=true
  if [ -n "$game" ] && kill -0 "$game" 2>/dev/null; then
    echo "play.sh: ending the game ..."
    kill "$game" 2>/dev/null || true
    wait "$game" 2>/dev/null || true
  fi
  if [ ${#servers[@]} -gt 0 ] || $broker_started; then echo "play.sh: stopping the servers ..."; fi
  for pid in "${servers[@]}"; do kill "$pid" 2>/dev/null || true; done
  for pid in "${servers[@]}"; do wait "$pid" 2>/dev/null || true; done
  if $broker_started; then
    # A broker still starting is stopped too: its starter first, then the node it left.
    if [ -n "$broker_starter" ] && kill -0 "$broker_starter" 2>/dev/null; then
      kill "$broker_starter" 2>/dev/null || true
      wait "$broker_starter" 2>/dev/null || true
    fi
    echo "play.sh: stopping the presence broker (this takes a few seconds) ..."
    "$root/scripts/presence-broker.sh" stop "$broker_dir" >/dev/null 2>&1 || true
  fi
}
trap stop_all EXIT
trap 'exit 130' INT
trap 'exit 143' TERM
trap 'exit 129' HUP

# start_server WHAT NAME PORT COMMAND...: starts a server, its standard output in
# build/servers/NAME.out, and waits until it says it serves; a server that ends first (its port taken,
# say) ends the script.
start_server() {
  local what=$1 out="$root/build/servers/$2.out" port=$3
  shift 3
  "$@" >"$out" &
  local pid=$!
  servers+=("$pid")
  for _ in $(seq 1 1200); do
    if grep -q ": serving " "$out"; then
      grep ": serving " "$out"
      return 0
    fi
    if ! kill -0 "$pid" 2>/dev/null; then
      echo "play.sh: the $what could not start on port $port (its reason is above); the game was not started" >&2
      exit 1
    fi
    sleep 0.1
  done
  echo "play.sh: the $what did not start within two minutes; the game was not started" >&2
  exit 1
}

mkdir -p "$root/build/servers"
if [ -z "${GW_MARQUEE_URL:-}" ]; then
  start_server "Marquee server" marquee-server "$marquee_port" "$dir/server/marquee/marquee-server" --port "$marquee_port"
  export GW_MARQUEE_URL=http://127.0.0.1:$marquee_port
fi
plaza_key=$(sed -n 's/.*GW_DEFAULT_PLAZA_APPLICATION_KEY "\(.*\)"/\1/p' "$root/sdk/kernel/GWSettings.cpp")
if [ -z "${GW_PLAZA_URL:-}" ]; then
  # Plaza's pages for the Plaza dialogs; its one user is plaza@example.com, password "plaza-pass".
  start_server "Plaza server" plaza-server "$plaza_port" "$dir/server/plaza/plaza-server" --port "$plaza_port" --key "$plaza_key"
  export GW_PLAZA_URL=http://127.0.0.1:$plaza_port/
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
  echo "play.sh: starting the presence broker (this takes a few seconds) ..."
  # Started beside the script, which waits for it: a signal meanwhile is taken at once.
  "$root/scripts/presence-broker.sh" start "$broker_dir" "http://127.0.0.1:$gameweave_port/service/presence_broker/$service_key" &
  broker_starter=$!
  if wait "$broker_starter"; then
    broker_starter=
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
  start_server "Gameweave server" gameweave-server "$gameweave_port" "$dir/server/gameweave/gameweave-server" --quiet --port "$gameweave_port" \
    --consumer "$key:$secret" --database "$root/build/servers/gameweave-server.db" --plaza "$GW_PLAZA_URL" \
    --plaza-key "$plaza_key" --service-key "$service_key" "${presence[@]}"
  export GW_SERVER_URL=http://127.0.0.1:$gameweave_port/
fi
if [ -z "${GW_MULTIPLAYER_URL:-}" ]; then
  # Logins are vouched for by the Gameweave server (GW_SERVICE_KEY: the key it was started with, when
  # GW_SERVER_URL names one that is already running).
  start_server "multiplayer server" multiplayer-server "$multiplayer_port" "$dir/server/multiplayer/multiplayer-server" --quiet \
    --port "$multiplayer_port" --database "$root/build/servers/multiplayer-server.db" --gameweave "$GW_SERVER_URL" \
    --service-key "$service_key"
  export GW_MULTIPLAYER_URL=http://127.0.0.1:$multiplayer_port/master
fi
# The game runs beside the script, which waits for it: a signal to the script is taken at once.
"$dir/app/brainloaf" "$@" &
game=$!
status=0
wait "$game" || status=$?
game=
echo "play.sh: the game has ended"
exit "$status"
