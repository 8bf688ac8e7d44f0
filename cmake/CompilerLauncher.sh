#!/bin/sh
# The compiler launcher: ccache CCACHE COMPILER ARGS... The sloppiness lets ccache cache the units
# that use a precompiled header. A precompiled header itself is cached under its own absolute
# paths: it records the headers it read by the paths it found them at, and with the base
# directory every worktree's command line reads the same, so the cache could hand one worktree a
# header made from another's copies of its headers.
ccache=$1
shift
export CCACHE_SLOPPINESS=pch_defines,time_macros
for arg in "$@"; do
  case $arg in
    c++-header | c-header) export CCACHE_BASEDIR= ;;
  esac
done
exec "$ccache" "$@"
