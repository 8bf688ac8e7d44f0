#!/usr/bin/env bash
# Builds the runner and runs it on a game data file made by the data-file writer for 300 frames
# (TOLVANE_FRAMES overrides), headless when there is no display (TOLVANE_HOST overrides), then exits.
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/install-deps.sh
bash tools/build.sh build -DCMAKE_BUILD_TYPE=Release -- Tolvane tolvane-datawriter
build/tools/datafile/tolvane-datawriter minimal build/data.win --images
export TOLVANE_FRAMES="${TOLVANE_FRAMES:-300}"
build/Runner/VC_Runner/Win32/Tolvane -game build/data.win "$@"
