#!/usr/bin/env bash
# Starts or stops a RabbitMQ broker (with its STOMP plugin) for presence: the one the presence_broker
# tests talk to, and the one scripts/play.sh starts beside the loopback servers.
#
#   presence-broker.sh start <state dir> [players URL]   a fresh broker on free loopback ports, data in <state dir>
#   presence-broker.sh stop <state dir>    stops it and removes <state dir>
#   presence-broker.sh pause <state dir>   stops the broker (every connection ends), keeping its data and ports
#   presence-broker.sh resume <state dir>  starts it again and waits until it accepts logins
#
# `start` makes a test certificate authority and a server certificate for "localhost" signed by it,
# starts one broker node with a TLS STOMP listener, waits until the node answers, adds the presence
# players the tests log in as, and writes <state dir>/broker.env:
#   STOMP_TLS_PORT, STOMP_PORT (plain, for the server's end of the pipe), CA_FILE, PLAYER_LOGIN, PLAYER_PASSCODE,
#   FRIEND_LOGIN, FRIEND_PASSCODE (a second player, who may only log in), ADMIN_LOGIN, ADMIN_PASSCODE,
#   and with a players URL MANAGEMENT_PORT
# With a players URL the broker asks the Gameweave server there about every login it does not know
# itself (RabbitMQ's HTTP authentication backend: POST <URL>/user, /vhost, /resource, /topic), so that
# players log in with their id and access token, and it answers the administrator's questions over its
# management API (HTTP on MANAGEMENT_PORT), where the server reads the list of open connections when it
# starts following the broker. The broker always reports its connections opening and closing on its
# event exchange ("amq.rabbitmq.event"), which the server follows to know who is online.
# On a machine without the broker it writes broker.env with UNAVAILABLE=<reason> and succeeds, so the
# tests skip with that message instead of failing.
set -euo pipefail

mode=${1:?start or stop}
dir=${2:?state dir}
players_url=${3:-}
rabbit_bin=${GW_RABBITMQ_BIN:-/usr/lib/rabbitmq/bin}
# An Erlang node that dies writes erl_crash.dump into its working folder: the state dir keeps it (and
# nothing lands in the checkout the script was started from).
export ERL_CRASH_DUMP="$dir/erl_crash.dump"

# The broker itself is never asked anything through its command-line tool: each call of it starts an
# Erlang node of its own, which took from seconds to over a minute on a busy machine. Its users come
# from a definitions file it loads as it boots, readiness from its log, and a signal stops it.

# boots: how many times the node has finished booting, by its log.
boots() {
    local n
    n=$(grep -s -c "Server startup complete" "$dir/log/$NODE.log")
    echo "${n:-0}"
}

# boot_node: starts the node that node.env describes and waits until it has booted its applications
# (its users loaded, its listeners open), it has died, or two minutes have passed. The node writes
# "Server startup complete" to its log at each boot.
boot_node() {
    # shellcheck disable=SC1091
    . "$dir/node.env"
    local booted
    booted=$(boots)
    (
        # The node's port mapper and its node-to-node port listen on the loopback address alone, as
        # its other listeners do.
        export HOME="$dir/home" ERL_EPMD_PORT=$EPMD_PORT ERL_EPMD_ADDRESS=127.0.0.1
        export RABBITMQ_SERVER_ADDITIONAL_ERL_ARGS="-kernel inet_dist_use_interface {127,0,0,1}"
        export RABBITMQ_NODENAME="$NODE" RABBITMQ_DIST_PORT=$DIST_PORT
        export RABBITMQ_CONFIG_FILE="$dir/rabbitmq.conf" RABBITMQ_ENABLED_PLUGINS_FILE="$dir/enabled_plugins"
        export RABBITMQ_MNESIA_BASE="$dir/mnesia" RABBITMQ_LOG_BASE="$dir/log" RABBITMQ_CONF_ENV_FILE=/nonexistent
        export RABBITMQ_ADVANCED_CONFIG_FILE="$dir/advanced.config" RABBITMQ_PID_FILE="$dir/rabbit.pid"
        exec setsid "$rabbit_bin/rabbitmq-server" >>"$dir/log/stdout.log" 2>&1 </dev/null
    ) &
    local server=$!
    echo "$server" >"$dir/server.pid"
    for _ in $(seq 1 600); do
        [ "$(boots)" -gt "$booted" ] && return 0
        kill -0 "$server" 2>/dev/null || return 1
        sleep 0.2
    done
    return 1
}

# halt_node: ends the node (cleanly on SIGTERM; killed if still there after 30 seconds).
halt_node() {
    local pids=()
    local pid
    for file in "$dir/rabbit.pid" "$dir/server.pid"; do
        pid=$(cat "$file" 2>/dev/null || true)
        [ -n "$pid" ] || continue
        if kill -0 "$pid" 2>/dev/null; then kill "$pid" 2>/dev/null || true; pids+=("$pid"); fi
    done
    for _ in $(seq 1 150); do
        local alive=false
        for pid in "${pids[@]}"; do kill -0 "$pid" 2>/dev/null && alive=true; done
        $alive || break
        sleep 0.2
    done
    for pid in "${pids[@]}"; do kill -9 "$pid" 2>/dev/null || true; done
    rm -f "$dir/rabbit.pid" "$dir/server.pid"
}

# Five distinct free loopback ports, below the kernel's range of ephemeral ports where it can: the other
# tests running beside this one take ephemeral ports (port 0), and one of them taking a port between
# its choice here and the broker's bind made the broker fail to start.
free_ports() {
    python3 - <<'PY'
import random, socket
try:
    low, high = map(int, open("/proc/sys/net/ipv4/ip_local_port_range").read().split())
except OSError:
    low, high = 32768, 60999
chosen = []
for _ in range(2000):
    if len(chosen) == 5:
        break
    port = random.randrange(10000, low) if low > 11000 else 0
    if port in chosen:
        continue
    s = socket.socket()
    try:
        s.bind(("127.0.0.1", port))
        chosen.append(s.getsockname()[1])
    except OSError:
        pass
    finally:
        s.close()
print(" ".join(map(str, chosen)))
PY
}

stop_node() {
    [ -f "$dir/node.env" ] || return 0
    halt_node
    # shellcheck disable=SC1091
    . "$dir/node.env"
    # The node's own port mapper, started for this run on its private port.
    HOME="$dir/home" ERL_EPMD_PORT="$EPMD_PORT" epmd -port "$EPMD_PORT" -kill >/dev/null 2>&1 || true
}

# definitions NAME:PASSCODE:PERMISSION:TAGS ...: the broker's users as a definitions file for the node
# to load as it boots (PERMISSION one pattern for configure, write and read; TAGS comma-separated).
definitions() {
    python3 - "$@" <<'PY'
import base64, hashlib, json, os, sys
users, permissions = [], []
for entry in sys.argv[1:]:
    name, passcode, pattern, tags = entry.split(":", 3)
    salt = os.urandom(4)
    digest = hashlib.sha256(salt + passcode.encode()).digest()
    users.append({"name": name, "password_hash": base64.b64encode(salt + digest).decode(),
                  "hashing_algorithm": "rabbit_password_hashing_sha256", "tags": tags})
    permissions.append({"user": name, "vhost": "/", "configure": pattern, "write": pattern, "read": pattern})
print(json.dumps({"users": users, "vhosts": [{"name": "/"}], "permissions": permissions}))
PY
}

case "$mode" in
pause)
    halt_node
    exit 0
    ;;
resume)
    boot_node
    exit
    ;;
stop)
    stop_node
    rm -rf "$dir"
    exit 0
    ;;
start) ;;
*)
    echo "usage: $0 start|stop <state dir>" >&2
    exit 2
    ;;
esac

stop_node
rm -rf "$dir"
mkdir -p "$dir/home" "$dir/mnesia" "$dir/log"
if [ ! -x "$rabbit_bin/rabbitmq-server" ] || ! command -v openssl >/dev/null || ! command -v python3 >/dev/null; then
    echo "UNAVAILABLE='RabbitMQ (rabbitmq-server), openssl or python3 is not installed'" >"$dir/broker.env"
    echo "presence broker: not installed; the presence_broker tests will skip, play.sh runs without presence"
    exit 0
fi
started=$(date +%s.%N)

# A certificate authority made for this run and a server certificate it signs, naming localhost only.
openssl req -x509 -newkey ec -pkeyopt ec_paramgen_curve:P-256 -nodes -days 1 -subj "/CN=Presence Test CA" \
    -keyout "$dir/ca.key" -out "$dir/ca.pem" -addext "basicConstraints=critical,CA:TRUE" \
    -addext "keyUsage=critical,keyCertSign" 2>/dev/null
openssl req -newkey ec -pkeyopt ec_paramgen_curve:P-256 -nodes -subj "/CN=localhost" \
    -keyout "$dir/server.key" -out "$dir/server.csr" 2>/dev/null
printf 'subjectAltName=DNS:localhost\nbasicConstraints=CA:FALSE\nextendedKeyUsage=serverAuth\n' >"$dir/server.ext"
openssl x509 -req -in "$dir/server.csr" -CA "$dir/ca.pem" -CAkey "$dir/ca.key" -CAcreateserial -days 1 \
    -extfile "$dir/server.ext" -out "$dir/server.pem" 2>/dev/null
chmod 644 "$dir/server.key"

# A node that fails to boot (a port taken after all) is tried again on other ports, three times at most.
for attempt in 1 2 3; do
    read -r stomp_tls_port stomp_port dist_port epmd_port management_port <<<"$(free_ports)"
    node="presence$$@localhost"
    player_login=4242
    player_passcode=$(openssl rand -hex 16)
    # A friend of the player, who comes and goes, and may only log in.
    friend_login=4343
    friend_passcode=$(openssl rand -hex 16)
    admin_passcode=$(openssl rand -hex 16)
    definitions "admin:$admin_passcode:.*:administrator" "$player_login:$player_passcode:.*:" \
        "$friend_login:$friend_passcode:^\$:" >"$dir/definitions.json"

    cat >"$dir/rabbitmq.conf" <<CONF
listeners.tcp = none
loopback_users = none
stomp.listeners.tcp.1 = 127.0.0.1:$stomp_port
stomp.listeners.ssl.1 = 127.0.0.1:$stomp_tls_port
ssl_options.cacertfile = $dir/ca.pem
ssl_options.certfile = $dir/server.pem
ssl_options.keyfile = $dir/server.key
ssl_options.verify = verify_none
ssl_options.fail_if_no_peer_cert = false
load_definitions = $dir/definitions.json
log.file.level = info
# A client on a loaded machine (the tests run beside builds, under the sanitizers) can take longer
# than the broker's own five seconds for its TLS handshake and ten for its CONNECT frame; a minute
# ends only a client that has truly gone.
ssl_handshake_timeout = 60000
stomp.login_timeout = 60000
CONF
    if [ -n "$players_url" ]; then
        cat >>"$dir/rabbitmq.conf" <<CONF
auth_backends.1 = internal
auth_backends.2 = http
auth_http.http_method = post
auth_http.user_path = $players_url/user
auth_http.vhost_path = $players_url/vhost
auth_http.resource_path = $players_url/resource
auth_http.topic_path = $players_url/topic
management.tcp.ip = 127.0.0.1
management.tcp.port = $management_port
collect_statistics_interval = 1000
CONF
        echo "[rabbitmq_stomp,rabbitmq_event_exchange,rabbitmq_auth_backend_http,rabbitmq_management]." >"$dir/enabled_plugins"
    else
        echo "[rabbitmq_stomp,rabbitmq_event_exchange]." >"$dir/enabled_plugins"
    fi
    {
        echo "NODE='$node'"
        echo "EPMD_PORT=$epmd_port"
        echo "DIST_PORT=$dist_port"
    } >"$dir/node.env"
    up=false
    boot_node && up=true
    if ! $up; then
        echo "presence broker: the node did not start (attempt $attempt); its log follows" >&2
        tail -n 40 "$dir/log/stdout.log" >&2 || true
        stop_node
        rm -rf "$dir/mnesia" "$dir/log"
        mkdir -p "$dir/mnesia" "$dir/log"
        continue
    fi
    break
done
if ! $up; then
    echo "presence broker: no node started" >&2
    exit 1
fi
cat >"$dir/broker.env" <<ENV
STOMP_TLS_PORT=$stomp_tls_port
STOMP_PORT=$stomp_port
CA_FILE=$dir/ca.pem
PLAYER_LOGIN=$player_login
PLAYER_PASSCODE=$player_passcode
FRIEND_LOGIN=$friend_login
FRIEND_PASSCODE=$friend_passcode
ADMIN_LOGIN=admin
ADMIN_PASSCODE=$admin_passcode
ENV
if [ -n "$players_url" ]; then echo "MANAGEMENT_PORT=$management_port" >>"$dir/broker.env"; fi
echo "presence broker: up on 127.0.0.1:$stomp_tls_port (TLS) after $(python3 -c "import time; print(round(time.time() - $started, 1))") s"
