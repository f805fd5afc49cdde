#!/bin/bash
# Soak of online play: the stand-in and two copies of the game headless on 127.0.0.1, the
# computer playing each machine's side (the developer watch mode), online matches one after
# another, in one room through the relay with its delay, jitter and loss switches on, or on the
# local network through the UDP fault relay (tools/net/udp_faults). Stops by itself after
# SECONDS and prints as its last line
#   soak: <matches> matches, <ticks> ticks, <held> held, <desyncs> desyncs
# Usage: tools/net_soak.sh SECONDS   (build/ci built first; BUILD=<dir> for another build)
# SOAK_LINK: relay (default) or lan.
# Faults each way: SOAK_DELAY_MS (40), SOAK_JITTER_MS (30), SOAK_LOSS_PCT (5: inputs, pings and
# pongs on the relay, any datagram on the local network); all 0 for a clean link.
# The games draw nothing (--no-draw): software rendering on a loaded machine makes frames of a
# quarter second and more, which hold the other copy; SOAK_DRAW=1 draws all the same.
# KEEP=1 keeps the folder with the logs; SOAK_WRAP="gdb -batch -ex run -ex bt --args" runs the
# games under a debugger.
set -u
SECONDS_WANTED="${1:-600}"
case "$SECONDS_WANTED" in '' | *[!0-9]*) echo "usage: $0 SECONDS" >&2; exit 2 ;; esac
ROOT="$(cd "$(dirname "$0")/.." && pwd)"
BUILD="${BUILD:-$ROOT/build/ci}"
GAME="${GAME:-$BUILD/app/legendes}"
SERVER="${SERVER:-$BUILD/server/legendes-server}"
FAULTS="${FAULTS:-$BUILD/tools/net/udp_faults}"
LINK="${SOAK_LINK:-relay}"
DELAY="${SOAK_DELAY_MS:-40}"
JITTER="${SOAK_JITTER_MS:-30}"
LOSS="${SOAK_LOSS_PCT:-5}"
draw_arg=--no-draw
[ -n "${SOAK_DRAW:-}" ] && draw_arg=""
case "$LINK" in relay | lan) ;; *) echo "SOAK_LINK : relay ou lan" >&2; exit 2 ;; esac
for v in "$DELAY" "$JITTER" "$LOSS"; do
  case "$v" in '' | *[!0-9]*) echo "retards et pertes : des entiers" >&2; exit 2 ;; esac
done
tools="$GAME $SERVER"
[ "$LINK" = lan ] && tools="$tools $FAULTS"
for f in $tools; do
  [ -x "$f" ] || { echo "introuvable : $f (construire d'abord)" >&2; exit 2; }
done
WORK="$(mktemp -d /tmp/leg-soak-XXXXXX)"
pids=()
cleanup() {
  for p in "${pids[@]}"; do kill "$p" 2>/dev/null; done
  wait 2>/dev/null
  [ -n "${KEEP:-}" ] || rm -rf "$WORK"
}
trap cleanup EXIT

# The stand-in on a free loopback port: its first line says which.
mkfifo "$WORK/port"
"$SERVER" --port=0 --db="$WORK/state.db" --packs="$WORK/packs" --test --rate=100000 >"$WORK/port" 2>"$WORK/server.log" &
pids+=($!)
read -r -t 10 first <"$WORK/port" || { echo "le serveur ne démarre pas" >&2; exit 1; }
PORT="${first#PORT=}"
BASE="http://127.0.0.1:$PORT"
if [ "$LINK" = relay ]; then
  curl -s -o /dev/null -X POST -H 'Content-Type: application/json' \
    -d "{\"relay_delay_ms_0\":$DELAY,\"relay_delay_ms_1\":$DELAY,\"relay_jitter_ms_0\":$JITTER,\"relay_jitter_ms_1\":$JITTER,\"relay_loss_pct_0\":$LOSS,\"relay_loss_pct_1\":$LOSS}" \
    "$BASE/test/fault" || { echo "réglages du serveur refusés" >&2; exit 1; }
  host_args=()
  guest_args=()
  online=true
  meet_host='key Return\n'
  meet_guest="key D\nkey Return\ntext-file $WORK/code.txt 60\nkey Return\n"
else
  # The host listens on a free port; the guest calls the fault relay, which passes on to it.
  while :; do
    lan_port=$((40000 + RANDOM % 20000))
    grep -qi ":$(printf '%04X' "$lan_port") " /proc/net/udp || break
  done
  mkfifo "$WORK/faults_port"
  "$FAULTS" --to="$lan_port" --loss="$LOSS" --delay="$DELAY" --jitter="$JITTER" --seed="${SOAK_SEED:-1}" \
    >"$WORK/faults_port" 2>"$WORK/faults.log" &
  pids+=($!)
  pid_faults=$!
  read -r -t 10 first <"$WORK/faults_port" || { echo "le relais de pannes ne démarre pas" >&2; exit 1; }
  host_args=(--lan-port="$lan_port" --lan-address=127.0.0.1)
  guest_args=(--lan-port="${first#PORT=}")
  online=false
  meet_host='key Return\n'
  meet_guest='wait 1\nkey D\nkey Return\nkey Backspace 16\ntext 127.0.0.1\nkey Return\n'
fi

# Enough rounds of the script for the time asked (a match lasts well over 20 s).
rounds=$((SECONDS_WANTED / 20 + 2))
{
  printf "scene scenes/online_lobby\nwait 0.3\n$meet_host"
  for _ in $(seq "$rounds"); do
    printf 'scene scenes/character_select 120\nwait 0.3\nkey Return 3\n'
    printf 'scene scenes/stage_select 60\nwait 0.3\nkey Return\n'
    printf 'scene scenes/main 60\nscene scenes/character_select 400\nlog match\n'
  done
  printf 'wait 100000\n'
} >"$WORK/host.txt"
{
  printf "scene scenes/online_lobby\nwait 0.3\n$meet_guest"
  for _ in $(seq "$rounds"); do
    printf 'scene scenes/character_select 120\nwait 0.3\nkey Return 3\n'
    printf 'scene scenes/main 120\nscene scenes/character_select 400\n'
  done
  printf 'wait 100000\n'
} >"$WORK/guest.txt"

start_game() {  # name, more arguments
  local name="$1"
  shift
  mkdir -p "$WORK/$name"
  printf '[net]\ninternet=%s\n' "$online" >"$WORK/$name/online.cfg"
  SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy ${SOAK_WRAP:-} "$GAME" --headless --scene=scenes/online_lobby --dev --cpu-vs-cpu \
    --server="$BASE" --user-data="$WORK/$name" --input-script="$WORK/$name.txt" $draw_arg "$@" >"$WORK/$name.log" 2>&1 &
  pids+=($!)
  eval "pid_$name=$!"
}
start_game host "${host_args[@]}"
start_game guest "${guest_args[@]}"

end=$(($(date +%s) + SECONDS_WANTED))
early=""
while [ "$(date +%s)" -lt "$end" ]; do
  if [ ! -s "$WORK/code.txt" ]; then
    code="$(sed -n 's/.*salle créée : \([A-Z0-9]\{5\}\).*/\1/p' "$WORK/host.log" | head -n 1)"
    [ -n "$code" ] && printf '%s\n' "$code" >"$WORK/code.txt.tmp" && mv "$WORK/code.txt.tmp" "$WORK/code.txt"
  fi
  early=""
  kill -0 "$pid_host" 2>/dev/null || early=host
  kill -0 "$pid_guest" 2>/dev/null || early="${early:+$early, }guest"
  [ -n "$early" ] && break
  sleep 1
done
status=0
if [ -n "$early" ]; then
  echo "une copie du jeu s'est arrêtée avant la fin : $early" >&2
  tail -n 5 "$WORK/host.log" "$WORK/guest.log" >&2
  status=1
fi
# A clean end, so each fight in progress still writes its line (a loaded machine may take a while).
kill -TERM "$pid_host" "$pid_guest" 2>/dev/null
for _ in $(seq 150); do
  kill -0 "$pid_host" 2>/dev/null || kill -0 "$pid_guest" 2>/dev/null || break
  sleep 0.2
done

sum() {  # log field-number-after-"combat fini,"
  sed -n 's/.*combat fini, \([0-9]*\) ticks, \([0-9]*\) retenus.*/\1 \2/p' "$1" | awk -v k="$2" '{s += $k} END {print s + 0}'
}
waits() {  # log: the ticks each fight waited at its start, summed
  sed -n "s/.*départ après \([0-9]*\) ticks d'attente.*/\1/p" "$1" | awk '{s += $1} END {print s + 0}'
}
at_exit() {  # log: the held ticks of fights left while waiting (the other copy had gone first)
  sed -n 's/.* \([0-9]*\) ticks retenus à la sortie du combat.*/\1/p' "$1" | awk '{s += $1} END {print s + 0}'
}
matches=$(grep -c '\[script\] match' "$WORK/host.log")
ticks=$(sum "$WORK/host.log" 1)
held_host=$(($(sum "$WORK/host.log" 2) - $(at_exit "$WORK/host.log")))
held_guest=$(($(sum "$WORK/guest.log" 2) - $(at_exit "$WORK/guest.log")))
held=$((held_host + held_guest))
d_host=$(grep -c 'désynchronisé$' "$WORK/host.log")
d_guest=$(grep -c 'désynchronisé$' "$WORK/guest.log")
desyncs=$((d_host > d_guest ? d_host : d_guest))
rtt="$(grep 'combat fini' "$WORK/host.log" | grep -o 'ping [0-9]* ms' | awk '{s += $2; n++} END {if (n) printf "mean round trip %d ms over %d fights", s / n, n}')"
delays="$(sed -n 's/.*départ après .*, retard \([0-9]*\),.*/\1/p' "$WORK/host.log" | sort -n | uniq | tr '\n' ' ')"
[ "$LINK" = lan ] && kill -TERM "$pid_faults" 2>/dev/null && sleep 0.3
grep -h '\[script\].*jamais\|toujours vide' "$WORK/host.log" "$WORK/guest.log" >&2
echo "link: $LINK${draw_arg:+ (not drawn)}, delay ${DELAY} ms, jitter ${JITTER} ms, loss ${LOSS} % each way; input delay ${delays:-?}(ticks)${rtt:+; $rtt}"
[ "$LINK" = lan ] && sed -n 's/^udp_faults: /fault relay: /p' "$WORK/faults.log"
echo "held in play: host $held_host, guest $held_guest; at a fight's exit, the other copy gone: host $(at_exit "$WORK/host.log"), guest $(at_exit "$WORK/guest.log"); waited at the start: host $(waits "$WORK/host.log"), guest $(waits "$WORK/guest.log") ticks"
echo "soak: $matches matches, $ticks ticks, $held held, $desyncs desyncs"
[ "$desyncs" -eq 0 ] || status=1
exit "$status"
