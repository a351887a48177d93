#!/usr/bin/env bash
# Listens to the packaged game from outside: windowed runs under a virtual display with OpenAL Soft's
# wave-file driver, then the level of each second of the written file (sox).
#   scripts/audio-check.sh [build/skystilt]
# Runs: the main menu for 8 s with the saved switches on, the same with sound and music off, and a bot
# run with only the sound on and with only the music on (gem chimes against the music's level).
set -euo pipefail
cd "$(dirname "$0")/.."
BIN=${1:-build/skystilt}
OUT=${OUT:-/tmp/skystilt-audio-check}
mkdir -p "$OUT"

settings() {  # sound music
  printf '{"soundEnabled":%s,"musicEnabled":%s,"vibrationsEnabled":false,"nextDisablePremiumTime":0}' "$1" "$2"
}

run() {  # name settings-json args...
  local name=$1 json=$2
  shift 2
  local data="$OUT/$name-data"
  rm -rf "$data" "$OUT/$name.wav"
  mkdir -p "$data"
  printf '%s' "$json" >"$data/Settings.json"
  printf '[general]\ndrivers=wave\n[wave]\nfile=%s\n' "$OUT/$name.wav" >"$OUT/$name.conf"
  ALSOFT_CONF="$OUT/$name.conf" xvfb-run -a -s "-screen 0 1280x1024x24" "$BIN" --data-dir "$data" "$@" \
    >"$OUT/$name.log" 2>&1 || true
}

per_second() {  # file: RMS dB of each second
  local file=$1 seconds
  seconds=$(soxi -D "$file" | cut -d. -f1)
  printf '%s:' "$(basename "$file" .wav)"
  for ((s = 0; s < seconds; s++)); do
    printf ' %s' "$(sox "$file" -n trim "$s" 1 stats 2>&1 | awk '/RMS lev dB/ {print $4}')"
  done
  echo
}

peak_windows() {  # file: the loudest 50 ms windows above the file's median level (dB)
  local file=$1
  sox "$file" -n remix - stats -w 0.05 2>&1 | awk '/RMS Pk dB/ {print "  loudest 50 ms: " $4 " dB"} /RMS Tr dB/ {print "  quietest 50 ms: " $4 " dB"}'
}

run menu "$(settings true true)" --max-seconds 8
run menu-off "$(settings false false)" --max-seconds 8
run bot-sound "$(settings true false)" --autoplay --levels 1 --max-seconds 20 --seed 7
run bot-music "$(settings false true)" --autoplay --levels 1 --max-seconds 20 --seed 7
for name in menu menu-off bot-sound bot-music; do
  if [ -s "$OUT/$name.wav" ]; then
    per_second "$OUT/$name.wav"
    peak_windows "$OUT/$name.wav"
  else
    echo "$name: no wave file written (see $OUT/$name.log)"
  fi
done
