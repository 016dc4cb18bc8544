#!/usr/bin/env bash
# Start-up of tvRun on the hello-world example against `lua5.4 -e ''`, measured side by side
# with hyperfine (median of 50 runs each). Fails when tvRun needs more than 3 times as long.
# Usage: bench/startup.sh [BUILD_DIR]   (default: build-bench, an optimised build of tvRun)
set -euo pipefail
cd "$(dirname "$0")/.."
build_dir=${1:-build-bench}
runs=50
limit=3

need=()
command -v lua5.4 >/dev/null || need+=(lua5.4)
command -v hyperfine >/dev/null || need+=(hyperfine)
if [ ${#need[@]} -gt 0 ]; then
  sudo=""
  if [ "$(id -u)" -ne 0 ]; then sudo="sudo"; fi
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y --no-install-recommends "${need[@]}"
fi

cmake -S . -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTARVO_GUI=OFF -DTARVO_BENCH=OFF \
  >/dev/null
cmake --build "$build_dir" --target tvRun >/dev/null

json=$(mktemp)
trap 'rm -f "$json"' EXIT
hyperfine --runs "$runs" --warmup 5 -N --export-json "$json" \
  -n lua "lua5.4 -e ''" \
  -n tvRun "$build_dir/runner/tvRun -q examples/hello.tarvo"

python3 - "$json" "$limit" <<'PY'
import json, sys
results = {r["command"]: r["median"] for r in json.load(open(sys.argv[1]))["results"]}
lua, tv, limit = results["lua"], results["tvRun"], float(sys.argv[2])
ratio = tv / lua
print(f"median lua5.4 -e '': {lua * 1e3:.2f} ms, tvRun hello: {tv * 1e3:.2f} ms, ratio {ratio:.2f} (limit {limit:g})")
sys.exit(0 if ratio <= limit else 1)
PY
