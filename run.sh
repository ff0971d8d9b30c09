#!/usr/bin/env bash
# Installs what is missing, builds into build/release and runs the demo with the given arguments.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
"$root/scripts/setup.sh" "$root/build/release" Release
demo="$root/build/release/bin/quillvane"
if [ ! -x "$demo" ]; then
    echo "There is nothing to run yet: the demo program has not been built into this project." >&2
    exit 1
fi
exec "$demo" "$@"
