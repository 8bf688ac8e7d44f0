#!/usr/bin/env bash
# The program optimised for how the game runs: builds it instrumented in DIR (build-profile by
# default), plays the game's recorded paths on it headless and unthrottled (a new game through the
# story and the tutorial levels, the first world's levels, the demo levels), leaves what the runs
# counted in DIR/counts, and builds build (the program tools/run.sh runs) laid out for those counts.
# The paths are played again only when the instrumented program or the paths have changed since.
# Usage: tools/profile.sh [DIR]
set -euo pipefail
cd "$(dirname "$0")/.."
dir=$PWD/${1:-build-profile}
counts=$dir/counts
# What the build's own runs of instrumented code count (the data-file writer) goes to a folder of
# its own: merged into the training's counts of an earlier build, it was refused as counts of
# other code, and it is not the game's play.
echo "profile.sh: [1/3] building the instrumented program in $dir"
GCOV_PREFIX="$dir/build-runs" bash tools/build.sh "$dir" -DCMAKE_BUILD_TYPE=Release -DTOLVANE_LTO=OFF \
  -DTOLVANE_PROFILE=generate "-DTOLVANE_PROFILE_DIR=$counts" -- Tolvane game_data tolvane-training
program=$dir/Runner/VC_Runner/Program/Tolvane training=$dir/tools/training/tolvane-training
use_counts() {
  echo "profile.sh: [3/3] building build laid out for the counts (tools/run.sh runs it)"
  bash tools/build.sh build -DCMAKE_BUILD_TYPE=Release -DTOLVANE_PROFILE=use "-DTOLVANE_PROFILE_DIR=$counts" \
    -- Tolvane game_data
}
if [ -f "$counts/played" ] && [ "$counts/played" -nt "$program" ] && [ "$counts/played" -nt "$training" ]; then
  use_counts
  exit 0
fi
rm -rf "$dir/training"
"$training" "$dir/training"
rm -rf "$counts"  # an earlier training's
echo "profile.sh: [2/3] playing the recorded paths on the instrumented program"
# One path: played headless from its own home, with only what the run needs from the environment
# (no display, no settings of the caller's). A run that ends badly leaves no counts, and is said;
# the profile is made of the others, as the counts only steer the optimiser.
play() {
  local run=$1 home=$1/home
  cd "$home" && env -i PATH="$PATH" HOME="$home" XDG_DATA_HOME="$home/data" XDG_CONFIG_HOME="$home/config" \
    XDG_CACHE_HOME="$home/cache" TOLVANE_HOST=headless TOLVANE_AUDIO=null TOLVANE_UNTHROTTLED=1 \
    TOLVANE_FRAMES="$(cat "$run/turns")" "$program" -game "$dir/game/data.win" -playback "$run/input.rec" \
    > "$run/output.txt" 2>&1 ||
    echo "tools/profile.sh: the training run in $run ended badly (see its output.txt); the profile goes on without it" >&2
}
export -f play
export program dir
# As many at once as there are cores; the counts of runs side by side are merged as they end.
find "$dir/training" -mindepth 1 -maxdepth 1 -type d -print0 | xargs -0 -n1 -P "$(nproc)" bash -c 'play "$1"' _
mkdir -p "$counts" && touch "$counts/played"
use_counts
