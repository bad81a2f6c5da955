#!/usr/bin/env bash
# Times whole console runs on generated sites of several sizes: a Release build of the console
# runner and engine, registered in a registry folder of its own, documents each site twice,
# once with the real help compiler (chmcmd) and once with a stand-in compiler that only writes
# the smallest whole help file, so the difference is the compiler's share.
# Wall time, CPU time and peak memory come from GNU time (/usr/bin/time -v); the peak is that
# of the largest single process (the console runner or the compiler it started).
# For each site it also prints the floor of the run (every file read once and scanned once
# for ASP and script delimiters, best of three, bench/read_scan_floor.cpp), the engine's CPU
# time with the stand-in compiler as a multiple of that floor, the floor of writing the output
# (the last run's output files written again from memory as the engine writes them, best of
# three, bench/write_floor.cpp) and the engine's CPU time as a multiple of both floors, and
# the peak memory as a multiple of the site's size on disk.
#
# usage: bench/run_whole.sh [N ...]        (default: 500 1000 2000)
# environment: SHAPE (large: bench/make_large_site.py, the default; small: bench/make_site.py),
#              COMPILERS (default "chmcmd stand-in"), BUILD_DIR (default build-bench; a build
#              folder that is already configured is only brought up to date), RUNS (runs of
#              each case, default 1; the median is reported), KEEP=1 to keep the temporary
#              folder, SITE_GRAPHS=0 to document the sites without their site flow pictures.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)
sizes=("$@")
[ ${#sizes[@]} -eq 0 ] && sizes=(500 1000 2000)
build_dir=${BUILD_DIR:-build-bench}
runs=${RUNS:-1}
shape=${SHAPE:-large}
read -r -a compilers <<<"${COMPILERS:-chmcmd stand-in}"
case $shape in
  large) make_site=bench/make_large_site.py ;;
  small) make_site=bench/make_site.py ;;
  *) echo "SHAPE is large or small." >&2; exit 1 ;;
esac

command -v chmcmd >/dev/null || { echo "chmcmd (fp-utils) is not installed." >&2; exit 1; }
[ -x /usr/bin/time ] || { echo "GNU time (/usr/bin/time) is not installed." >&2; exit 1; }

if [ ! -f "$build_dir/CMakeCache.txt" ]; then
  cmake -S . -B "$build_dir" -G Ninja -DQUILLET_BUILD_WIZARD=OFF -DCMAKE_BUILD_TYPE=Release >/dev/null
fi
ninja -C "$build_dir" -j2 QuilletConsole Velloran regsvr install_data >/dev/null
bin="$root/$build_dir/bin"

work=$(mktemp -d /tmp/quillet-bench.XXXXXX)
[ "${KEEP:-0}" = 1 ] || trap 'rm -rf "$work"' EXIT
export QUILLET_REGISTRY_DIR="$work/registry"
mkdir -p "$QUILLET_REGISTRY_DIR"
"$bin/regsvr" "$bin/libVelloran.so" >/dev/null
${CXX:-g++} -std=c++20 -O2 -o "$work/read_scan_floor" "$root/bench/read_scan_floor.cpp"
${CXX:-g++} -std=c++20 -O2 -o "$work/write_floor" "$root/bench/write_floor.cpp"

# The stand-in compiler: writes the file the help project names, the smallest whole help
# file (a header whose recorded size is the file's, 120 bytes).
mkdir -p "$work/stand-in"
cat >"$work/stand-in/chmcmd" <<'EOF'
#!/bin/sh
for project; do :; done
out=$(sed -n 's/^Compiled file=//p' "$project" | tr -d '\r')
printf '\111\124\123\106\003\000\000\000\140\000\000\000\001\000\000\000\000\000\000\000\000\000\000\000\000\000\000\000\000\000\000\000\000\000\000\000\000\000\000\000\000\000\000\000\000\000\000\000\000\000\000\000\000\000\000\000\140\000\000\000\000\000\000\000\030\000\000\000\000\000\000\000\170\000\000\000\000\000\000\000\000\000\000\000\000\000\000\000\170\000\000\000\000\000\000\000\376\001\000\000\000\000\000\000\170\000\000\000\000\000\000\000\000\000\000\000\000\000\000\000' >"$out"
echo "Writing CHM $out"
EOF
chmod +x "$work/stand-in/chmcmd"
real_compiler=$(dirname "$(command -v chmcmd)")

# One run: prints "wall_seconds user_seconds sys_seconds max_rss_kb".
run_once() {
  local site=$1 out=$2
  rm -rf "$out"
  mkdir -p "$out"
  local status=0
  /usr/bin/time -v -o "$work/time.txt" "$bin/QuilletConsole" "/F:$site/bench.Quillet" \
    "/O:$out/Bench.chm" "/L:$out/../run.log" >"$work/console.txt" 2>&1 || status=$?
  if [ "$status" -ne 0 ] || ! head -c 4 "$out/Bench.chm" | grep -q ITSF; then
    echo "run failed (exit code $status):" >&2
    cat "$work/console.txt" >&2
    exit 1
  fi
  awk -F': ' '
    /Elapsed \(wall clock\)/ { n = split($2, p, ":"); w = 0; for (i = 1; i <= n; i++) w = w * 60 + p[i] }
    /User time/ { u = $2 } /System time/ { s = $2 } /Maximum resident/ { m = $2 }
    END { printf "%.2f %.2f %.2f %d\n", w, u, s, m }' "$work/time.txt"
}

# The median run of $runs by wall time.
run_case() {
  local i
  for ((i = 0; i < runs; i++)); do run_once "$@"; done | sort -n | sed -n "$(((runs + 1) / 2))p"
}

declare -A wall rss cpu
printf '%-6s %-12s %10s %10s %12s\n' N compiler wall_s cpu_s peak_rss_MB
for n in "${sizes[@]}"; do
  site="$work/n$n/site"
  python3 "$root/$make_site" "$n" "$site"
  if [ "${SITE_GRAPHS:-1}" = 0 ]; then
    sed -i 's/^AppSettings=/AppSettings=SiteGraphs\xb40\xb5/' "$site/bench.Quillet"
  fi
  for mode in "${compilers[@]}"; do
    if [ "$mode" = chmcmd ]; then folder=$real_compiler; else folder="$work/stand-in"; fi
    "$bin/regsvr" --set 'Software\Microsoft\HTML Help Workshop' InstallDir "$folder" >/dev/null
    read -r w u s m < <(run_case "$site" "$work/n$n/out")
    wall[$n,$mode]=$w
    cpu[$n,$mode]=$(awk -v u="$u" -v s="$s" 'BEGIN { printf "%.2f", u + s }')
    rss[$n,$mode]=$(awk -v m="$m" 'BEGIN { printf "%.1f", m / 1024 }')
    printf '%-6s %-12s %10s %10s %12s\n' "$n" "$mode" "$w" "${cpu[$n,$mode]}" "${rss[$n,$mode]}"
  done
  topics=$(find "$work/n$n/out" -name '*.html' | wc -l)
  topic_mb=$(find "$work/n$n/out" -name '*.html' -printf '%s\n' | awk '{ t += $1 } END { printf "%.1f", t / 1048576 }')
  echo "       ($topics topics written, $topic_mb MB; the last run's output folder)"
  read -r floor bytes delimiters < <("$work/read_scan_floor" "$site")
  site_mb=$(awk -v b="$bytes" 'BEGIN { printf "%.2f", b / 1048576 }')
  echo "       site: $site_mb MB on disk, $delimiters delimiters; read-and-scan floor ${floor} s"
  read -r write_floor _ _ < <("$work/write_floor" "$work/n$n/out" "$work/n$n/rewritten")
  echo "       write floor (the output files written again from memory): ${write_floor} s"
  if [ -n "${cpu[$n,stand-in]:-}" ]; then
    awk -v c="${cpu[$n,stand-in]}" -v f="$floor" -v w="$write_floor" -v m="${rss[$n,stand-in]}" \
      -v s="$site_mb" 'BEGIN { printf "       engine (stand-in) CPU / floor: x%.0f; / (read-and-scan + write floor): x%.1f; peak memory / site size: x%.1f\n", c / f, c / (f + w), m / s }'
  fi
done

first=${sizes[0]}
last=${sizes[-1]}
if [ "$first" != "$last" ]; then
  echo
  for mode in "${compilers[@]}"; do
    awk -v a="${wall[$first,$mode]}" -v b="${wall[$last,$mode]}" -v m="$mode" \
      -v n1="$first" -v n2="$last" \
      'BEGIN { printf "%s: wall time x%.2f from N=%s to N=%s (pages x%.1f)\n", m, b / a, n1, n2, n2 / n1 }'
  done
fi
