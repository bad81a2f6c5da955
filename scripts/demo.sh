#!/usr/bin/env bash
# Installs what is missing, builds Quillet, and documents the demo site in examples/demo with
# the console runner. The help and its topics land in build/demo-output/.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh build

out=build/demo-output
mkdir -p "$out"
status=0
build/bin/QuilletConsole /F:examples/demo/site/demo.Quillet /O:$out/Demo.chm /L:$out/run.log || status=$?
echo
if [ "$status" -eq 0 ]; then
  echo "Compiled help: $out/Demo.chm"
  echo "Browsable:     $out/index.html (contents, index and search in a browser)"
else
  echo "The run failed with exit code $status; see the messages above and $out/run.log."
fi
echo "Engine log:    build/bin/Quillet.log"
exit "$status"
