#!/usr/bin/env bash
# Replays a three-star script in the headless game with the default seed and checks the run:
# the finish panel opened with three stars, the hero stayed inside the level's sides and above
# its bottom on every frame, and nothing was logged. With --fresh-plan the automatic player
# first plays the level afresh, and must finish it with three stars, to write the script.
# Usage: three-stars.sh GAME DATA_DIR SCENE SCRIPT
#        three-stars.sh GAME DATA_DIR SCENE --fresh-plan AUTOPLAY
set -euo pipefail
game=$1
data=$2
scene=$3
script=$4
out=$(mktemp -d)
export BLADEBOW_USER_DIR="$out/user"
trap 'rm -rf "$out"' EXIT

if [[ $script == --fresh-plan ]]; then
  script="$out/fresh_plan.txt"
  "$5" --scene "$scene" --out "$script" --quiet
fi

# The script lets go of every key at its end, just after the finish; a second more shows the
# panel staying up.
last=$(grep -v '^#' "$script" | tail -1 | cut -d' ' -f1)
[[ -n $last ]] || { echo "$script: no input lines"; exit 1; }
seconds=$(python3 -c "print($last + 1)")
"$game" --headless --scene "$scene" --seconds "$seconds" --input "$script" \
  --trace "$out/trace.jsonl" --report "$out/report.json"

python3 - "$data" "$scene" "$script" "$out/report.json" "$out/trace.jsonl" <<'PY'
import json, os, sys
data, scene, script, report_file, trace_file = sys.argv[1:]
level_file = json.load(open(os.path.join(data, "scenes.json")))["scenes"][int(scene)]
level = json.load(open(os.path.join(data, level_file)))
width, height = level["width"], level["height"]
report = json.load(open(report_file))
problems = []
finish = report["level"]
if not finish.get("finished"):
    problems.append("the finish was not reached")
elif finish["stars"] != 3:
    problems.append(f"{finish['stars']} stars: coins {finish['coin_line']}, enemies {finish['enemy_line']}")
if report["log"]:
    problems.append("the log is not empty: " + "; ".join(report["log"]))
for line in map(json.loads, open(trace_file)):
    x, y = line["hero"]
    if not (0 <= x <= width and y >= 0):
        problems.append(f"frame {line['frame']}: the hero is out of the level at {x:.2f}, {y:.2f}")
        break
if problems:
    sys.exit(f"{script} on {level_file} ({width} x {height}):\n  " + "\n  ".join(problems))
seconds = report["simulated_seconds"]
print(f"{level_file}: 3 stars, coins {finish['coin_line']}, enemies {finish['enemy_line']}, "
      f"{seconds:.1f} s of game time played in {report['wall_seconds']:.2f} s")
PY
