#!/usr/bin/env bash
# The headless runner: a report with the documented keys, and a clear refusal of bad data.
set -euo pipefail
game=$1
fixtures=$2
out=$(mktemp -d)
export BLADEBOW_USER_DIR="$out/user"
trap 'rm -rf "$out"' EXIT

"$game" --headless --frames 120 --seed 7 --report "$out/report.json"
for key in scene frames simulated_seconds wall_seconds objects log; do
  grep -q "\"$key\":" "$out/report.json" || { echo "report lacks $key"; exit 1; }
done
grep -q '"frames": 120' "$out/report.json" || { echo "wrong frame count"; cat "$out/report.json"; exit 1; }
grep -q '"simulated_seconds": 2' "$out/report.json" || { echo "wrong simulated time"; exit 1; }

"$game" --headless --seconds 0.5 --report - | grep -q '"frames": 30' || { echo "--seconds"; exit 1; }

# A scene with an unknown component type: non-zero exit, message naming file, object, type.
if "$game" --headless --data "$fixtures/bad-data" --frames 5 --report "$out/bad.json" 2>"$out/err"; then
  echo "bad scene was accepted"; exit 1
fi
grep -q "scenes/broken.json: object 'Thing': unknown component type 'NoSuchThing'" "$out/err" \
  || { echo "unclear error:"; cat "$out/err"; exit 1; }

if "$game" --headless --no-such-option 2>/dev/null; then echo "unknown option accepted"; exit 1; fi
echo "runner: 4 passed, 0 failed"
