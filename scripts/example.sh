#!/usr/bin/env bash
# Builds everything and boots the example workstation.
# In a terminal the session is yours to use; without one it runs from the
# example key script and prints the final screen.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
cd "$here"
bash scripts/setup.sh
bash scripts/build.sh "$here/build"

ws="$here/build/example-ws"
rm -rf "$ws"
"$here/build/bin/zdos" create "$ws"
if [ -t 0 ] && [ -t 1 ]; then
  exec "$here/build/bin/zdos" boot "$ws"
else
  # The final screen: the text half of the screen dump (the attributes follow "#attr").
  "$here/build/bin/zdos" boot "$ws" --keys "$here/examples/workstation/session.keys" | sed '/^#attr$/,$d'
  exit "${PIPESTATUS[0]}"
fi
