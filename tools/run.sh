#!/usr/bin/env bash
# Builds the runner and runs it on a game data file made by the data-file writer.
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/install-deps.sh
bash tools/build.sh build -DCMAKE_BUILD_TYPE=Release -- Tolvane tolvane-datawriter
build/tools/datafile/tolvane-datawriter minimal build/data.win
build/Runner/VC_Runner/Win32/Tolvane -game build/data.win "$@"
