#!/usr/bin/env bash
# Builds everything and boots the example Directory Services workstation
# PC03: NETX, LOGIN of SMITH to the directory (password secret), then LINK
# of the Directory Map LEDGER to G:. In a terminal the session is yours to
# use; without one it runs from the example key script and prints the final
# screen.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
cd "$here"
bash scripts/setup.sh
bash scripts/build.sh "$here/build"

ws="$here/build/example-directory"
rm -rf "$ws"
"$here/build/bin/zdos" create --template "$here/examples/directory/workstation" "$ws"
bash "$here/examples/directory/make-network.sh" "$here/build/bin" "$ws"
if [ -t 0 ] && [ -t 1 ]; then
  exec "$here/build/bin/zdos" boot "$ws"
else
  "$here/build/bin/zdos" boot "$ws" --keys "$here/examples/directory/session.keys" | sed '/^#attr$/,$d'
  exit "${PIPESTATUS[0]}"
fi
