#!/usr/bin/env bash
# Builds everything and starts the notepad (Quillet) from build/bin.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/build.sh
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  echo "start: no display found; starting under a virtual X display (xvfb-run)"
  exec xvfb-run -a -s "-screen 0 1600x1000x24" build/bin/Quillet "$@"
fi
exec build/bin/Quillet "$@"
