#!/usr/bin/env bash
# Installs what is missing, builds with AddressSanitizer and UndefinedBehaviorSanitizer into build/,
# runs every fuzz target for a short while, and runs every test.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
"$root/scripts/setup.sh" "$root/build" Debug -DQV_SANITIZE=ON
# A bounded fuzzing run of every reader of outside input, skipped when only some tests are asked for.
[ $# -gt 0 ] || "$root/scripts/fuzz-all.sh" 10 1
cd "$root/build"
ctest --output-on-failure --parallel "$(nproc)" "$@"
