#!/usr/bin/env bash
# Installs every Debian package the build, the tests and the benchmarks need (llvm: the symbolizer
# that names the lines in the clang sanitizer build's reports; ca-certificates: the store HTTPS
# requests trust; openssl and python3: the tests' certificates and HTTPS servers; sox: the
# generated sounds and music checked by their statistics and spectrograms; zenity: the desktop's
# dialogs the game's text entry, login and file pickers run as a child program; xdotool: the
# window tests' keys typed into those dialogs; libdw-dev: the crash report's function names and
# lines; nettle-dev: MD5 and SHA-1).
# Safe to run again: apt-get skips what is already there.
set -euo pipefail

packages=(
  build-essential g++ cmake ninja-build ccache pkg-config git python3 lld
  googletest libgtest-dev libgmock-dev libbenchmark-dev
  zlib1g-dev libbz2-dev libzip-dev libpng-dev libjpeg62-turbo-dev libgif-dev
  libfreetype-dev libogg-dev libvorbisidec-dev libvorbis-dev libimgui-dev libjson-c-dev libbox2d-dev
  libsdl2-dev libegl-dev libgl-dev libegl-mesa0 libgl1-mesa-dri mesa-utils-bin
  libcurl4-openssl-dev ca-certificates openssl
  clang libclang-rt-dev llvm
  fonts-dejavu-core
  xvfb libx11-dev libxtst-dev zenity xdotool
  libdw-dev nettle-dev
  libavformat-dev libavcodec-dev libswscale-dev libswresample-dev libavutil-dev
  sox
  # the sound library's tracker modules, decoded while they play and read back by the data tool's tests
  libopenmpt-dev
)

SUDO=""
if [ "$(id -u)" -ne 0 ]; then
  command -v sudo >/dev/null 2>&1 && SUDO="sudo" || { echo "install-deps: run as root or install sudo" >&2; exit 1; }
fi

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done

if [ ${#missing[@]} -eq 0 ]; then
  echo "install-deps: all ${#packages[@]} packages present"
  exit 0
fi

echo "install-deps: installing ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -q
$SUDO apt-get install -y -q --no-install-recommends "${missing[@]}"
