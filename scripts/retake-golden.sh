#!/usr/bin/env bash
# Re-takes the output guard's manifests (tests/golden/*.manifest) from what the current build
# writes. Re-take only when the output is meant to change, and commit the new manifests on
# their own with a message that states why the output changed.
# usage: scripts/retake-golden.sh [BUILD_DIR]
set -euo pipefail
cd "$(dirname "$0")/.."
build_dir=${1:-build}
ninja -C "$build_dir" -j2 golden_tests QuilletConsole Velloran regsvr install_data
QUILLET_RETAKE_GOLDEN=1 QUILLET_SOURCE_DIR="$PWD" "$build_dir/bin/golden_tests"
git status --short tests/golden
