#!/usr/bin/env bash
# Puts the example LAN Manager network beside a workstation made from
# examples/lanman/workstation:
#
#   make-network.sh BIN WORKSTATION
#
# BIN is the build's bin directory (zdos, znet, lmlogon, lmnet). The network
# goes to WORKSTATION/net: its description, the domain (znet domains), the
# DATA share's files, and the demo users' passwords.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
bin=$(cd "$1" && pwd)
ws=$2
net="$ws/net"

mkdir -p "$net"
cp -R "$here/shares/." "$net/"
"$bin/znet" create "$net" "$here/network.ini" >/dev/null
"$bin/znet" domains "$net" "$here/lanman.ini" >/dev/null

# The demo users' passwords (kept by the network as salted hashes only).
printf 'secret\n' | "$bin/znet" password "$net" ACME SMITH >/dev/null
printf 'letmein\n' | "$bin/znet" password "$net" ACME JONES >/dev/null
