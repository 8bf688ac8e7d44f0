#!/usr/bin/env bash
# Builds the runner and the game's data file (written from game/assets by tolvane-gamedata) once,
# optimised (Release, in build), and runs the game on it for 300 frames (TOLVANE_FRAMES overrides),
# headless when there is no display (TOLVANE_HOST overrides), then exits. A build that
# tools/profile.sh laid out for the game's recorded paths stays so: run.sh keeps the build's setting.
set -euo pipefail
cd "$(dirname "$0")/.."
echo "run.sh: [1/3] the packages the build needs"
bash tools/install-deps.sh
echo "run.sh: [2/3] building the program and the game's data file in build (Release; the first build takes a while)"
bash tools/build.sh build -DCMAKE_BUILD_TYPE=Release -- Tolvane game_data
export TOLVANE_FRAMES="${TOLVANE_FRAMES:-300}"
echo "run.sh: [3/3] playing build/game/data.win for $TOLVANE_FRAMES frames"
build/Runner/VC_Runner/Program/Tolvane -game build/game/data.win "$@"
