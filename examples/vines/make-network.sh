#!/usr/bin/env bash
# Puts the example VINES network beside a workstation made from
# examples/vines/workstation:
#
#   make-network.sh BIN WORKSTATION
#
# BIN is the build's bin directory (zdos, znet). The network goes to
# WORKSTATION/net: its description, the StreetTalk names (znet streettalk),
# the file service's files and the demo users' passwords; then SMITH is logged
# in on WS3 (znet vines-login), as the VINES login would leave the station.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
bin=$(cd "$1" && pwd)
ws=$2
net="$ws/net"

mkdir -p "$net"
cp -R "$here/services" "$net/"
"$bin/znet" create "$net" "$here/network.ini" >/dev/null
"$bin/znet" streettalk "$net" "$here/streettalk.ini" >/dev/null

# The demo users' passwords (kept by the network as salted hashes only).
printf 'secret\n' | "$bin/znet" password "$net" STREETTALK SMITH@SALES@ACME >/dev/null
printf 'letmein\n' | "$bin/znet" password "$net" STREETTALK JONES@SALES@ACME >/dev/null
printf 'secret\n' | "$bin/znet" vines-login "$net" WS3 SMITH@SALES@ACME >/dev/null
