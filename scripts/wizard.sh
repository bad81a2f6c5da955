#!/usr/bin/env bash
# Installs what is missing, builds Quillet, and starts the wizard on the demo project: a copy
# of examples/demo/site in build/demo-wizard/site, opened on step 2 with its options; Finish
# documents it into build/demo-wizard/output/. Needs a display; scripts/demo.sh runs the same
# project without one.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh build

if [ ! -x build/bin/Quillet ]; then
  echo "The wizard was not built (Qt 6 missing?): see the cmake output above." >&2
  exit 1
fi
# The wizard saves the project beside the site, so it works on a copy; the copy's project
# names the copy's folders.
work="$(pwd)/build/demo-wizard"
rm -rf "$work/site"
mkdir -p "$work/output"
cp -r examples/demo/site "$work/site"
LC_ALL=C sed -i \
  -e "s#SaveDirectory\xb4[^\xb5]*#SaveDirectory\xb4$work/output#" \
  -e "s#LoadDirectory\xb4[^\xb5]*#LoadDirectory\xb4$work/site#" \
  "$work/site/demo.Quillet"
exec build/bin/Quillet "$work/site/demo.Quillet"
