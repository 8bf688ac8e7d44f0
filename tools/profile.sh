#!/usr/bin/env bash
# The counts the shipped build is optimised for (tools/run.sh): builds the program instrumented in
# DIR (build-profile by default), plays the game's recorded paths on it headless and unthrottled (a
# new game through the story and the tutorial levels, and the first world's levels), and leaves
# what the runs counted in DIR/counts. The paths are played again only when the instrumented
# program has changed since. Usage: tools/profile.sh [DIR]
set -euo pipefail
cd "$(dirname "$0")/.."
dir=$PWD/${1:-build-profile}
counts=$dir/counts
bash tools/build.sh "$dir" -DCMAKE_BUILD_TYPE=Release -DTOLVANE_LTO=OFF -DTOLVANE_PROFILE=generate \
  "-DTOLVANE_PROFILE_DIR=$counts" -- Tolvane game_data tolvane-training
program=$dir/Runner/VC_Runner/Program/Tolvane
if [ -f "$counts/played" ] && [ "$counts/played" -nt "$program" ]; then exit 0; fi
rm -rf "$counts" "$dir/training"
"$dir/tools/training/tolvane-training" "$dir/training"
echo "Playing the recorded paths on the instrumented program (the shipped build's profile)..."
pids=()
for path in story world1; do
  run=$dir/training/$path home=$dir/training/$path/home
  # Only what the run needs from the environment: no display, no settings of the caller's.
  (cd "$home" && env -i PATH="$PATH" HOME="$home" XDG_DATA_HOME="$home/data" XDG_CONFIG_HOME="$home/config" \
    XDG_CACHE_HOME="$home/cache" TOLVANE_HOST=headless TOLVANE_AUDIO=null TOLVANE_UNTHROTTLED=1 \
    TOLVANE_FRAMES="$(cat "$run/turns")" "$program" -game "$dir/game/data.win" -playback "$run/input.rec" \
    > "$run/output.txt" 2>&1) &
  pids+=($!)
done
for pid in "${pids[@]}"; do
  wait "$pid" || { echo "tools/profile.sh: a training run failed (see $dir/training/*/output.txt)" >&2; exit 1; }
done
touch "$counts/played"
