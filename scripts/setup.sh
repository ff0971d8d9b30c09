#!/usr/bin/env bash
# Installs every Debian package listed in scripts/packages.txt that is not installed yet, then
# configures and builds the project.
# Usage: scripts/setup.sh [--target NAME]... [--log FILE] BUILD_DIR BUILD_TYPE [cmake options...]
#   --target NAME  build only this target and what it needs (more than one may be given); default all
#   --log FILE     cmake's output goes to FILE; when the build fails, its last lines are shown
# JOBS sets the number of parallel build jobs (default: all processors).
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)

targets=()
log=
while [ $# -gt 0 ]; do
    case $1 in
        --target) targets+=(--target "$2"); shift 2 ;;
        --log) log=$2; shift 2 ;;
        *) break ;;
    esac
done
if [ $# -lt 2 ]; then
    echo "Usage: scripts/setup.sh [--target NAME]... [--log FILE] BUILD_DIR BUILD_TYPE [cmake options...]" >&2
    exit 2
fi
jobs=${JOBS:-$(nproc)}
if ! [[ $jobs =~ ^[1-9][0-9]*$ ]]; then
    echo "JOBS must be a whole number of build jobs, 1 or more, not \"$jobs\"" >&2
    exit 2
fi

missing=()
while read -r pkg; do
    pkg=${pkg%%#*}
    pkg=${pkg//[[:space:]]/}
    [ -n "$pkg" ] || continue
    status=$(dpkg-query -W -f='${db:Status-Status}' "$pkg" 2>/dev/null || true)
    [ "$status" = installed ] || missing+=("$pkg")
done < "$root/scripts/packages.txt"

if [ ${#missing[@]} -gt 0 ]; then
    echo "Installing missing packages: ${missing[*]}"
    sudo=()
    [ "$(id -u)" -eq 0 ] || sudo=(sudo)
    export DEBIAN_FRONTEND=noninteractive
    "${sudo[@]}" apt-get update -qq
    "${sudo[@]}" apt-get install -y -qq "${missing[@]}"
fi

build_dir=$1
build_type=$2
shift 2
if [ -z "$log" ]; then
    cmake -S "$root" -B "$build_dir" -DCMAKE_BUILD_TYPE="$build_type" "$@" >/dev/null
    cmake --build "$build_dir" --parallel "$jobs" "${targets[@]}"
    exit
fi

mkdir -p "$(dirname "$log")"
echo "Building into $build_dir with $jobs jobs (cmake's output: $log)"
if ! { cmake -S "$root" -B "$build_dir" -DCMAKE_BUILD_TYPE="$build_type" "$@" &&
       cmake --build "$build_dir" --parallel "$jobs" "${targets[@]}"; } >"$log" 2>&1; then
    echo "The build failed; the last 40 lines of $log:" >&2
    tail -n 40 "$log" >&2
    exit 1
fi
