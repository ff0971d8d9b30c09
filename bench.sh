#!/usr/bin/env bash
# Installs what is missing, makes a Release build into build/release and runs every Google Benchmark
# target, passing the arguments on (for example --benchmark_filter=Bsp).
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
"$root/scripts/setup.sh" "$root/build/release" Release
for bench in "$root"/build/release/bench/bench_*; do
    [ -x "$bench" ] || continue
    echo "== $(basename "$bench")"
    "$bench" "$@"
done
