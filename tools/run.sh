#!/usr/bin/env bash
# Builds the runner and the game's data file (written from game/assets by tolvane-gamedata) and
# runs the game on it for 300 frames (TOLVANE_FRAMES overrides), headless when there is no display
# (TOLVANE_HOST overrides), then exits.
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/install-deps.sh
bash tools/build.sh build -DCMAKE_BUILD_TYPE=Release -- Tolvane game_data
export TOLVANE_FRAMES="${TOLVANE_FRAMES:-300}"
build/Runner/VC_Runner/Program/Tolvane -game build/game/data.win "$@"
