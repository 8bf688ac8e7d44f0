#!/usr/bin/env bash
# Builds the runner and the game's data file (written from game/assets by tolvane-gamedata) once,
# optimised (Release, in build), and plays the game on it. With a display it opens a window and
# plays until the player quits (the window's close button or Alt+F4 and Yes, or Exit on the title); with
# none (or TOLVANE_HOST=headless) it plays 300 frames headless and exits, as no one could quit it.
# The program's -headless plays no frame at all: it ends once the game is prepared. TOLVANE_FRAMES=n plays n frames either way (-1: no limit). A build that
# tools/profile.sh laid out for the game's recorded paths stays so: run.sh keeps the build's setting.
set -euo pipefail

# The frames to play for these program arguments: TOLVANE_FRAMES when given, else 300 headless
# and none ("") in a window.
run_frames() {
  if [ -n "${TOLVANE_FRAMES:-}" ]; then
    echo "$TOLVANE_FRAMES"
    return
  fi
  local headless=0
  case "${TOLVANE_HOST:-}" in
    headless) headless=1 ;;
    sdl) ;;
    *) [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ] || headless=1 ;;
  esac
  local arg
  for arg in "$@"; do [ "$arg" != -headless ] || headless=1; done
  if [ "$headless" = 1 ]; then echo 300; else echo ""; fi
}

# What the run will do, as its last phase says it, for the frames run_frames chose and the
# program's arguments: -headless plays none whatever the frames.
run_says() {
  local frames=$1 arg
  shift
  for arg in "$@"; do
    if [ "$arg" = -headless ]; then
      echo "run.sh: [3/3] preparing build/game/data.win (the program's -headless plays no frame and ends)"
      return
    fi
  done
  if [ -n "$frames" ] && [ "${frames#-}" = "$frames" ]; then
    echo "run.sh: [3/3] playing build/game/data.win for $frames frames"
  else
    echo "run.sh: [3/3] playing build/game/data.win in a window until you quit (close the window, or Exit on the title)"
  fi
}

main() {
  cd "$(dirname "$0")/.."
  echo "run.sh: [1/3] the packages the build needs"
  bash tools/install-deps.sh
  echo "run.sh: [2/3] building the program and the game's data file in build (Release; the first build takes a while)"
  bash tools/build.sh build -DCMAKE_BUILD_TYPE=Release -- Tolvane game_data
  local frames
  frames=$(run_frames "$@")
  [ -z "$frames" ] || export TOLVANE_FRAMES="$frames"
  run_says "$frames" "$@"
  build/Runner/VC_Runner/Program/Tolvane -game build/game/data.win "$@"
}

# Sourced (by its test), it only defines run_frames and run_says.
if [ "${BASH_SOURCE[0]}" = "$0" ]; then main "$@"; fi
