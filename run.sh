#!/usr/bin/env bash
# Installs what is missing, builds the demo program and its data (not the tests and benchmarks) into
# build/release and runs the program with the given arguments. JOBS sets the build's parallel jobs
# (default: all processors); cmake's output goes to build/release/build.log, whose last lines are
# shown when the build fails.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
"$root/scripts/setup.sh" --target quillvane --log "$root/build/release/build.log" "$root/build/release" Release
demo="$root/build/release/bin/quillvane"
if [ ! -x "$demo" ]; then
    echo "There is nothing to run yet: the demo program has not been built into this project." >&2
    exit 1
fi
exec "$demo" "$@"
