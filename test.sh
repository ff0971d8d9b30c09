#!/usr/bin/env bash
# Installs what is missing, builds with AddressSanitizer and UndefinedBehaviorSanitizer into build/,
# and runs every test.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
"$root/scripts/setup.sh" "$root/build" Debug -DQV_SANITIZE=ON
cd "$root/build"
ctest --output-on-failure --parallel "$(nproc)" "$@"
