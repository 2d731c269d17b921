#!/usr/bin/env bash
# Builds everything and boots the example generic-login workstation PC02: GNGATE's login screen runs GLOGIN with the user and the password typed there (SMITH, password secret; JONES, password letmein), then the post-login command from ZAVEL.SRV.
# In a terminal the session is yours to use; without one it runs from the
# example key script and prints the final screen.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
cd "$here"
bash scripts/setup.sh
bash scripts/build.sh "$here/build"

ws="$here/build/example-generic"
rm -rf "$ws"
"$here/build/bin/zdos" create --template "$here/examples/generic/workstation" "$ws"
bash "$here/examples/netware/make-network.sh" "$here/build/bin" "$ws"
if [ -t 0 ] && [ -t 1 ]; then
  exec "$here/build/bin/zdos" boot "$ws"
else
  "$here/build/bin/zdos" boot "$ws" --keys "$here/examples/generic/session.keys" | sed '/^#attr$/,$d'
  exit "${PIPESTATUS[0]}"
fi
