#!/usr/bin/env bash
# The headless runner: a report with the documented keys, the frame rate, the trace, and a clear
# refusal of bad data and bad options.
set -euo pipefail
game=$1
fixtures=$2
out=$(mktemp -d)
export BLADEBOW_USER_DIR="$out/user"
trap 'rm -rf "$out"' EXIT

"$game" --headless --frames 120 --seed 7 --report "$out/report.json"
for key in scene data frames simulated_seconds wall_seconds objects log; do
  grep -q "\"$key\":" "$out/report.json" || { echo "report lacks $key"; exit 1; }
done
grep -q '"frames": 120' "$out/report.json" || { echo "wrong frame count"; cat "$out/report.json"; exit 1; }
grep -q '"simulated_seconds": 2' "$out/report.json" || { echo "wrong simulated time"; exit 1; }

"$game" --version | grep -qE '^bladebow [0-9]+\.[0-9]+\.[0-9]+$' || { echo "--version"; exit 1; }

"$game" --headless --seconds 0.5 --report - | grep -q '"frames": 30' || { echo "--seconds"; exit 1; }

# --fps sets the simulated rate: frames and seconds agree at any rate.
for case in "30 2 60" "144 1 144" "240 0.5 120"; do
  read -r fps seconds frames <<<"$case"
  "$game" --headless --fps "$fps" --seconds "$seconds" --report "$out/fps.json"
  python3 - "$out/fps.json" "$seconds" "$frames" <<'PY' || { echo "--fps $fps"; cat "$out/fps.json"; exit 1; }
import json, sys
r = json.load(open(sys.argv[1]))
assert r["frames"] == int(sys.argv[3]), r["frames"]
assert abs(r["simulated_seconds"] - float(sys.argv[2])) < 1e-4, r["simulated_seconds"]
PY
done
for bad in 0 1001 2.5 -30 x; do
  code=0
  "$game" --headless --fps "$bad" --frames 1 2>"$out/err" || code=$?
  [[ $code == 64 ]] && grep -q "option --fps: expected a whole number" "$out/err" \
    || { echo "--fps $bad: exit $code"; cat "$out/err"; exit 1; }
done

# --trace: one JSON object per frame, after the frame ran, with the hero of level 1 in it.
"$game" --headless --scene 1 --frames 90 --trace "$out/trace.jsonl" --report "$out/trace-report.json"
python3 - "$out/trace.jsonl" <<'PY' || { echo "bad trace"; head -3 "$out/trace.jsonl"; exit 1; }
import json, sys
lines = [json.loads(text) for text in open(sys.argv[1])]
assert len(lines) == 90, len(lines)
for n, line in enumerate(lines, 1):
    assert line["frame"] == n, line
    assert abs(line["t"] - n / 60) < 1e-4, line
    assert line["time_scale"] == 1 and line["paused"] is False, line
    for key in ("hero", "camera"):
        assert len(line[key]) == 2 and all(isinstance(v, float) for v in line[key]), line
assert lines[0]["hero"] != lines[-1]["hero"], "the hero never moved (it falls to the ground)"
PY
if "$game" --headless --frames 5 --trace "$out/no/such/folder/t.jsonl" --report "$out/none.json" 2>"$out/err"; then
  echo "unwritable trace accepted"; exit 1
fi
grep -q "cannot write the trace to $out/no/such/folder/t.jsonl" "$out/err" || { echo "unclear trace error:"; cat "$out/err"; exit 1; }
[[ ! -e "$out/none.json" ]] || { echo "the run went on without its trace"; exit 1; }

# A scene with an unknown component type: non-zero exit, message naming file, object, type.
if "$game" --headless --data "$fixtures/bad-data" --frames 5 --report "$out/bad.json" 2>"$out/err"; then
  echo "bad scene was accepted"; exit 1
fi
grep -q "scenes/broken.json: object 'Thing': unknown component type 'NoSuchThing'" "$out/err" \
  || { echo "unclear error:"; cat "$out/err"; exit 1; }

# The menu's language button, pressed twice, and the choice still there after a restart.
"$game" --headless --seconds 1.5 --user-dir "$out/lang" --input "$fixtures/../levels/menu_language.txt" \
  --report "$out/lang1.json"
"$game" --headless --seconds 0.5 --user-dir "$out/lang" --report "$out/lang2.json"
python3 - "$out/lang1.json" "$out/lang2.json" <<'PY' || { echo "menu language"; exit 1; }
import json, sys
first, second = (json.load(open(f)) for f in sys.argv[1:])
assert first["language"] == "AZ" and first["prefs"]["GameLanguage"] == "AZ", first["language"]
assert second["language"] == "AZ", second["language"]
PY
# The pause panel's language button, pressed twice in level 1: German, stored as HUDLANG only.
"$game" --headless --scene 1 --seconds 3 --user-dir "$out/hud" --input "$fixtures/../levels/level01_language.txt" \
  --report "$out/hud.json"
python3 - "$out/hud.json" <<'PY' || { echo "in-level language"; exit 1; }
import json, sys
r = json.load(open(sys.argv[1]))
assert r["language"] == "DE" and r["paused"], (r["language"], r["paused"])
assert r["prefs"]["HUDLANG"] == "DE" and "GameLanguage" not in r["prefs"], r["prefs"]
PY

if "$game" --headless --no-such-option 2>/dev/null; then echo "unknown option accepted"; exit 1; fi

# A bad number on the command line: refused before anything runs, with the usage line.
for bad in "--frames nan" "--seconds inf" "--scene -1" "--seed 1.5" "--fps 1e3" "--monkey nan"; do
  code=0
  # shellcheck disable=SC2086 # the option and its value are two words
  "$game" --headless $bad 2>"$out/err" || code=$?
  [[ $code == 64 ]] && grep -q "^option ${bad% *}: expected " "$out/err" \
    && grep -q "^usage: $(basename "$game") \[options\] (try --help)$" "$out/err" \
    || { echo "$bad: exit $code"; cat "$out/err"; exit 1; }
done
echo "runner: 11 passed, 0 failed"
