#!/usr/bin/env bash
# Puts the example Directory Services network beside a workstation made from
# examples/directory/workstation:
#
#   make-network.sh BIN WORKSTATION
#
# BIN is the build's bin directory (zdos, znet and the DOS programs). The
# network goes to WORKSTATION/net (the workstation's [network] directory):
# the description, the directory tree, the server volumes with their files,
# LOGIN.EXE in SYS:LOGIN, LINK.EXE in SYS:PUBLIC, and the demo users'
# directory passwords.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
bin=$(cd "$1" && pwd)
ws=$2
net="$ws/net"

mkdir -p "$net"
cp -R "$here/volumes/." "$net/"
"$bin/znet" create "$net" "$here/network.ini" >/dev/null
"$bin/znet" directory "$net" "$here/directory.ini" >/dev/null

sys="$net/fs1/sys"
mkdir -p "$sys/LOGIN" "$sys/PUBLIC"
ln -sf "$bin/nwlogin" "$sys/LOGIN/LOGIN.EXE"
ln -sf "$bin/link" "$sys/PUBLIC/LINK.EXE"

# The demo users' directory passwords (kept by the network as salted hashes only).
printf 'secret\n' | "$bin/znet" directory-password "$net" SMITH.SALES.ACME >/dev/null
printf 'brown\n' | "$bin/znet" directory-password "$net" BROWN.SALES.ACME >/dev/null
printf 'letmein\n' | "$bin/znet" directory-password "$net" JONES.ADMIN.ACME >/dev/null
