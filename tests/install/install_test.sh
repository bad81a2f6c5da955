#!/usr/bin/env bash
# Installs the build into a temporary prefix (through DESTDIR, as a package build does) and
# documents the demo site with the installed console, as a user who has never run it: the
# registry folder starts empty, so the first run registers the engine and the help compiler.
# usage: install_test.sh BUILD_DIR SOURCE_DIR
set -euo pipefail
build=$1
source=$2
command -v chmcmd >/dev/null || { echo "chmcmd (fp-utils) is not installed"; exit 77; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
DESTDIR="$work/root" cmake --install "$build" --prefix /opt/quillet >/dev/null
prefix="$work/root/opt/quillet"

for f in bin/QuilletConsole bin/regsvr lib/quillet/libVelloran.so \
         lib/quillet/libquillet_component_rt.so share/quillet/template.nhtml \
         share/quillet/xml/Standard.xml share/quillet/site.js; do
  [ -e "$prefix/$f" ] || { echo "not installed: $f"; exit 1; }
done
[ -x "$prefix/share/quillet/BuildOutput.sh" ] || { echo "BuildOutput.sh is not executable"; exit 1; }
# Nothing of the build tree is needed any more.
if readelf -d "$prefix/bin/QuilletConsole" "$prefix/lib/quillet/libVelloran.so" | grep -q "$build"; then
  echo "an installed binary still points into the build tree"
  exit 1
fi

export QUILLET_REGISTRY_DIR="$work/registry"
export XDG_STATE_HOME="$work/state"
export XDG_CONFIG_HOME="$work/config"
mkdir -p "$QUILLET_REGISTRY_DIR"
out="$work/out"
mkdir -p "$out"
status=0
"$prefix/bin/QuilletConsole" "/F:$source/examples/demo/site/demo.Quillet" "/O:$out/Demo.chm" \
  > "$work/console.txt" 2>&1 || status=$?
if [ "$status" -ne 0 ]; then
  echo "the installed console failed with exit code $status:"
  cat "$work/console.txt"
  exit 1
fi
grep -q "$prefix/lib/quillet/libVelloran.so" "$QUILLET_REGISTRY_DIR/user.reg" \
  || { echo "the engine was not registered for the user"; exit 1; }
[ "$(head -c 4 "$out/Demo.chm")" = "ITSF" ] || { echo "no help file was compiled"; exit 1; }
[ -s "$out/default.asp.html" ] || { echo "no page topic was written"; exit 1; }
echo "installed into $prefix and documented the demo site"
