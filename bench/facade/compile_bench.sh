#!/usr/bin/env bash
# Compile cost of game code: generates the full-size name list (3,000 variables, 1,200 built-ins,
# 2,500 scripts) and one event file of 50 events x 20 statements, then compiles the event file
# and the names' definition file at the game's build type (TOLVANE_GAME_OPTIMIZATION with -g,
# from the build directory's tolvane_game_options.txt) with the façade's include paths, taken
# from a configured build directory. Prints wall and cpu (user + system) seconds.
# Goal per event file: <= 1.5 s and <= 300 KB of object code.
#   bash bench/facade/compile_bench.sh build-rel
#   GAME_OPTIONS="-O1 -g" bash bench/facade/compile_bench.sh build-rel
set -euo pipefail
build=${1:?usage: compile_bench.sh <configured build directory>}
out="$build/bench/facade/compile"
mkdir -p "$out"

# The compiler and the include paths of the façade's own sources.
entry=$(grep -m 1 -o '"command": "[^"]*game/facade[^"]*"' "$build/compile_commands.json" |
        sed 's/^"command": "//; s/"$//')
[ -n "$entry" ] || { echo "no façade compile command in $build" >&2; exit 1; }
read -r -a words <<<"$entry" || true
compiler=""
flags=()
for ((i = 0; i < ${#words[@]}; ++i)); do
  w=${words[i]}
  case "$w" in
    */ccache|ccache) ;;
    -isystem) flags+=("$w" "${words[i + 1]}"); i=$((i + 1)) ;;
    -DNDEBUG) ;;
    -I*|-D*|-std=*|-W*) flags+=("$w") ;;
    *) if [ -z "$compiler" ]; then compiler=$w; fi ;;
  esac
done
# GAME_OPTIONS="-O1 -g" compares another level.
if [ -n "${GAME_OPTIONS:-}" ]; then read -r -a game <<<"$GAME_OPTIONS"; else read -r -a game <"$build/tolvane_game_options.txt"; fi
flags+=("${game[@]}" -DNDEBUG -I"$out")

# The name list, as the asset table's generator writes it.
{
  echo '// Generated: every name the game code uses.'
  echo '#pragma once'
  echo '#include "Facade.h"'
  for i in $(seq 0 2999); do echo "TXL_DEFINE_VARIABLE(var_$i)"; done
  for i in $(seq 0 1199); do echo "TXL_DEFINE_BUILTIN(builtin_$i)"; done
  for i in $(seq 0 2499); do echo "TXL_DECLARE_SCRIPT(scr_$i)"; done
} >"$out/Names.h"
printf '#define TXL_NAMES_DEFINE\n#include "Names.h"\n' >"$out/Names.cpp"

# 50 events of 20 statements in the shapes game code has: built-in fields, user variables,
# globals, calls with one argument and with braced lists, conditions, a with block.
RANDOM=23
statement() {
  local n=$1 a=$((RANDOM % 3000)) b=$((RANDOM % 3000)) f=$((RANDOM % 1200)) s=$((RANDOM % 2500))
  case $((n % 10)) in
    0) echo "    L($n); self.x += self[v::var_$a];" ;;
    1) echo "    L($n); self[v::var_$a] = bi::builtin_$f({self.x, self.y, self[v::var_$b]});" ;;
    2) echo "    L($n); if (self[v::var_$a] > 0) self.hspeed = -self.hspeed * 0.5;" ;;
    3) echo "    L($n); G[v::var_$a] += 1;" ;;
    4) echo "    L($n); Value t$n = scr::scr_$s({self[v::var_$a], 16});" ;;
    5) echo "    L($n); self.image_xscale = bi::builtin_$f(self.hspeed);" ;;
    6) echo "    L($n); TXL_WITH(other) { self[v::var_$a] = other[v::var_$b]; self.visible = false; }" ;;
    7) echo "    L($n); if (bi::builtin_$f({self.x, self.y - 1, self[v::var_$b]}) == 0) { self.y += 1; self.vspeed = 0; }" ;;
    8) echo "    L($n); self.alarm[$((n % 12))] = self[v::var_$a] + 30;" ;;
    9) echo "    L($n); self.sprite_index = self[v::var_$a] != self[v::var_$b] ? Value(1) : Value(2);" ;;
  esac
}
{
  echo '#include "Names.h"'
  for e in $(seq 0 49); do
    echo "TXL_EVENT(obj_bench_$e, Step_0) {"
    for n in $(seq 1 20); do statement "$n"; done
    echo "}"
  done
} >"$out/Events.cpp"

measure() {
  local src=$1 obj=$2 times code
  local TIMEFORMAT='%R %U %S'
  times=$( { time "$compiler" "${flags[@]}" -c "$src" -o "$obj" >/dev/null 2>&1; } 2>&1 )
  # Machine code alone, and everything loaded (with the unwind tables and constants).
  text=$(size -A "$obj" | awk '$1 ~ /^\.text/ { s += $2 } END { print s }')
  code=$(size "$obj" | awk 'NR==2 { print $1 + $2 }')
  read -r wall user sys <<<"$times" || true
  printf '%-12s %6s s (cpu %5.2f s)   file %5d KB   text %5d KB   code+data %5d KB\n' "$(basename "$src")" "$wall" \
    "$(echo "$user + $sys" | bc)" $(( $(stat -c %s "$obj") / 1024 )) $(( text / 1024 )) $(( code / 1024 ))
}
echo "compiler: $compiler, game code at ${game[*]}"
measure "$out/Events.cpp" "$out/Events.o"
measure "$out/Names.cpp" "$out/Names.o"
