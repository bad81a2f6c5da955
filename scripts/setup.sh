#!/usr/bin/env bash
# Installs what a fresh Debian 12 machine lacks to build and test Quillet, then configures
# and builds it, and registers the built engine and the help tools in the user's registry.
# usage: scripts/setup.sh [BUILD_DIR [extra cmake arguments...]]
set -euo pipefail
cd "$(dirname "$0")/.."

packages=(cmake ninja-build g++ pkg-config ccache libpcre2-dev libxml2-dev libxml2-utils
          libxslt1-dev libicu-dev qt6-base-dev fp-utils libgtest-dev libgmock-dev
          libbenchmark-dev libgraphviz-dev libcairo2-dev zlib1g-dev)
# Only the tests need a browser (the browsable site is checked in headless Chromium):
# scripts/test.sh asks for it with QUILLET_SETUP_TESTS=1.
if [ "${QUILLET_SETUP_TESTS:-0}" = 1 ]; then
  packages+=(chromium)
fi
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  sudo_cmd=()
  [ "$(id -u)" -ne 0 ] && sudo_cmd=(sudo)
  "${sudo_cmd[@]}" apt-get update -qq
  DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y -qq "${missing[@]}"
fi

build_dir=${1:-build}
shift || true
cmake -S . -B "$build_dir" -G Ninja "$@" >/dev/null
ninja -C "$build_dir"

# Register the engine library (its classes, by ProgID) in the user's hive, so that the
# console runner and the wizard find it. A sanitizer build is not registered: its library
# cannot be loaded into programs built without the sanitizers.
if grep -q '^QUILLET_SANITIZE:BOOL=ON' "$build_dir/CMakeCache.txt"; then
  exit 0
fi
bin="$build_dir/bin"
"$bin/regsvr" "$bin/libVelloran.so"

# The help compiler: the engine looks for it in the folder the help workshop's "InstallDir"
# names.
if chmcmd_path=$(command -v chmcmd); then
  "$bin/regsvr" --set 'Software\Microsoft\HTML Help Workshop' InstallDir "$(dirname "$chmcmd_path")"
else
  echo "chmcmd (fp-utils) is not installed: the help cannot be compiled."
fi

# The viewer that opens compiled help: a CHM viewer when one is installed, else the desktop's
# default application.
if command -v xchm >/dev/null; then
  viewer='xchm "%1"'
else
  viewer='xdg-open "%1"'
fi
"$bin/regsvr" --set 'Software\Classes\chm.file\shell\open\command' '' "$viewer"
