#!/usr/bin/env bash
# Builds everything and boots the example 3Com workstation PC02: TCGATE's login screen runs LOGON with the user and the password typed there (SMITH, password secret; JONES, password letmein), then the post-login command from ZAVEL.SRV links the department share.
# In a terminal the session is yours to use; without one it runs from the
# example key script and prints the final screen.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
cd "$here"
bash scripts/setup.sh
bash scripts/build.sh "$here/build"

ws="$here/build/example-3com"
rm -rf "$ws"
"$here/build/bin/zdos" create --template "$here/examples/3com/workstation" "$ws"
bash "$here/examples/lanman/make-network.sh" "$here/build/bin" "$ws"
if [ -t 0 ] && [ -t 1 ]; then
  exec "$here/build/bin/zdos" boot "$ws"
else
  "$here/build/bin/zdos" boot "$ws" --keys "$here/examples/3com/session.keys" | sed '/^#attr$/,$d'
  exit "${PIPESTATUS[0]}"
fi
