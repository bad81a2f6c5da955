#!/usr/bin/env bash
# Installs what is missing and builds Quillet; the console runner and the demo run land here.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh build
echo "Built into build/bin/. The console runner is not there yet: nothing to run on the demo site."
