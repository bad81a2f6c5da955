#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test: once in build/, once in
# build-asan/ with AddressSanitizer and UndefinedBehaviorSanitizer (any report fails).
set -euo pipefail
cd "$(dirname "$0")/.."
jobs=$(nproc)
export QUILLET_SETUP_TESTS=1

scripts/setup.sh build
(cd build && ctest --output-on-failure -j "$jobs")

scripts/setup.sh build-asan -DQUILLET_SANITIZE=ON -DCMAKE_BUILD_TYPE=Debug -DQUILLET_BUILD_WIZARD=OFF
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
export LSAN_OPTIONS="suppressions=$PWD/tests/lsan.supp"
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
(cd build-asan && ctest --output-on-failure -j "$jobs")
