#!/usr/bin/env bash
# Builds the runner and the game's data file (written from game/assets by tolvane-gamedata) and
# runs the game on it for 300 frames (TOLVANE_FRAMES overrides), headless when there is no display
# (TOLVANE_HOST overrides), then exits. The program is built optimised for the counts of an
# instrumented one's runs over the game's recorded paths (tools/profile.sh, in build-profile).
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/install-deps.sh
bash tools/profile.sh build-profile
bash tools/build.sh build -DCMAKE_BUILD_TYPE=Release -DTOLVANE_PROFILE=use "-DTOLVANE_PROFILE_DIR=$PWD/build-profile/counts" \
  -- Tolvane game_data
export TOLVANE_FRAMES="${TOLVANE_FRAMES:-300}"
build/Runner/VC_Runner/Program/Tolvane -game build/game/data.win "$@"
