#!/bin/bash
# Soak of online play: the stand-in and two copies of the game headless on 127.0.0.1, the
# computer playing each machine's side (the developer watch mode), online matches one after
# another in one room through the relay with its delay and jitter switches on. Stops by itself
# after SECONDS and prints as its last line
#   soak: <matches> matches, <ticks> ticks, <held> held, <desyncs> desyncs
# Usage: tools/net_soak.sh SECONDS   (build/ci built first; BUILD=<dir> for another build)
# Faults: SOAK_DELAY_MS (40) and SOAK_JITTER_MS (30) each way; 0 and 0 for a clean link.
# KEEP=1 keeps the folder with the logs; SOAK_WRAP="gdb -batch -ex run -ex bt --args" runs the
# games under a debugger.
set -u
SECONDS_WANTED="${1:-600}"
case "$SECONDS_WANTED" in '' | *[!0-9]*) echo "usage: $0 SECONDS" >&2; exit 2 ;; esac
ROOT="$(cd "$(dirname "$0")/.." && pwd)"
BUILD="${BUILD:-$ROOT/build/ci}"
GAME="${GAME:-$BUILD/app/legendes}"
SERVER="${SERVER:-$BUILD/server/legendes-server}"
DELAY="${SOAK_DELAY_MS:-40}"
JITTER="${SOAK_JITTER_MS:-30}"
for f in "$GAME" "$SERVER"; do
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
curl -s -o /dev/null -X POST -H 'Content-Type: application/json' \
  -d "{\"relay_delay_ms_0\":$DELAY,\"relay_delay_ms_1\":$DELAY,\"relay_jitter_ms_0\":$JITTER,\"relay_jitter_ms_1\":$JITTER}" \
  "$BASE/test/fault" || { echo "réglages du serveur refusés" >&2; exit 1; }

# Enough rounds of the script for the time asked (a match lasts well over 20 s).
rounds=$((SECONDS_WANTED / 20 + 2))
{
  printf 'scene scenes/online_lobby\nwait 0.3\nkey Return\n'
  for _ in $(seq "$rounds"); do
    printf 'scene scenes/character_select 120\nwait 0.3\nkey Return 3\n'
    printf 'scene scenes/stage_select 60\nwait 0.3\nkey Return\n'
    printf 'scene scenes/main 60\nscene scenes/character_select 400\nlog match\n'
  done
  printf 'wait 100000\n'
} >"$WORK/host.txt"
{
  printf 'scene scenes/online_lobby\nwait 0.3\nkey D\nkey Return\ntext-file %s 60\nkey Return\n' "$WORK/code.txt"
  for _ in $(seq "$rounds"); do
    printf 'scene scenes/character_select 120\nwait 0.3\nkey Return 3\n'
    printf 'scene scenes/main 120\nscene scenes/character_select 400\n'
  done
  printf 'wait 100000\n'
} >"$WORK/guest.txt"

start_game() {  # name
  mkdir -p "$WORK/$1"
  printf '[net]\ninternet=true\n' >"$WORK/$1/online.cfg"
  SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy ${SOAK_WRAP:-} "$GAME" --headless --scene=scenes/online_lobby --dev --cpu-vs-cpu \
    --server="$BASE" --user-data="$WORK/$1" --input-script="$WORK/$1.txt" >"$WORK/$1.log" 2>&1 &
  pids+=($!)
  eval "pid_$1=$!"
}
start_game host
start_game guest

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
# A clean end, so each fight in progress still writes its line.
kill -TERM "$pid_host" "$pid_guest" 2>/dev/null
for _ in $(seq 50); do
  kill -0 "$pid_host" 2>/dev/null || kill -0 "$pid_guest" 2>/dev/null || break
  sleep 0.2
done

sum() {  # log field-number-after-"combat fini,"
  sed -n 's/.*combat fini, \([0-9]*\) ticks, \([0-9]*\) retenus.*/\1 \2/p' "$1" | awk -v k="$2" '{s += $k} END {print s + 0}'
}
matches=$(grep -c '\[script\] match' "$WORK/host.log")
ticks=$(sum "$WORK/host.log" 1)
held=$(($(sum "$WORK/host.log" 2) + $(sum "$WORK/guest.log" 2)))
d_host=$(grep -c 'désynchronisé$' "$WORK/host.log")
d_guest=$(grep -c 'désynchronisé$' "$WORK/guest.log")
desyncs=$((d_host > d_guest ? d_host : d_guest))
rtt="$(grep -o 'ping [0-9]* ms' "$WORK/host.log" | awk '{s += $2; n++} END {if (n) printf "mean round trip %d ms over %d fights", s / n, n}')"
grep -h '\[script\].*jamais\|toujours vide' "$WORK/host.log" "$WORK/guest.log" >&2
echo "link: relay delay ${DELAY} ms, jitter ${JITTER} ms each way${rtt:+, $rtt}"
echo "soak: $matches matches, $ticks ticks, $held held, $desyncs desyncs"
[ "$desyncs" -eq 0 ] || status=1
exit "$status"
