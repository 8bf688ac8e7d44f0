#!/bin/sh
# The compiler launcher: ccache CCACHE COMPILER ARGS... The sloppiness lets ccache cache the units
# that use a precompiled header. A precompiled header itself is cached under its own absolute
# paths: it records the headers it read by the paths it found them at, and with the base
# directory every worktree's command line reads the same, so the cache could hand one worktree a
# header made from another's copies of its headers.
# Depend mode: on a miss ccache would otherwise run the preprocessor over the unit to make a second
# key, which costs a cold build a third more CPU for a game object and a sixth for a test unit;
# instead it reads the includes from the dependency file every compile here writes for ninja.
ccache=$1
shift
export CCACHE_SLOPPINESS=pch_defines,time_macros CCACHE_DEPEND=1
for arg in "$@"; do
  case $arg in
    c++-header | c-header) export CCACHE_BASEDIR= ;;
  esac
done
exec "$ccache" "$@"
