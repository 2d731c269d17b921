#!/usr/bin/env bash
# Puts the example network beside a NetWare workstation made from
# examples/netware/workstation:
#
#   make-network.sh BIN WORKSTATION
#
# BIN is the build's bin directory (zdos, znet and the DOS programs). The
# network goes to WORKSTATION/net (the workstation's [network] directory):
# the description, the server volumes with their files, LOGIN.EXE in
# SYS:LOGIN, ZAVEL_P and the menu runtime's stand-ins in SYS:PUBLIC with the
# example profile files in SYS:PUBLIC\CFG, and the demo users' passwords.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
bin=$(cd "$1" && pwd)
ws=$2
net="$ws/net"

mkdir -p "$net"
cp -R "$here/volumes/." "$net/"
"$bin/znet" create "$net" "$here/network.ini"

sys="$net/fs1/sys"
mkdir -p "$sys/LOGIN" "$sys/PUBLIC/CFG"
ln -sf "$bin/nwlogin" "$sys/LOGIN/LOGIN.EXE"
for program in zavel_p zavel_m zavel_x qd; do
  ln -sf "$bin/$program" "$sys/PUBLIC/$(echo "$program" | tr a-z A-Z).EXE"
done
# The example profile files, but for the profile log-in: on this network the
# network's login says who the user is.
for file in "$here"/../profile/*; do
  case "$(basename "$file")" in
    ZAVEL.LOG) ;;
    ZAVEL_P.HLP) cp "$file" "$sys/PUBLIC/" ;;
    *) cp "$file" "$sys/PUBLIC/CFG/" ;;
  esac
done

# The demo users' passwords (kept by the network as salted hashes only).
printf 'secret\n' | "$bin/znet" password "$net" FS1 SMITH >/dev/null
printf 'letmein\n' | "$bin/znet" password "$net" FS1 JONES >/dev/null
printf 'brown\n' | "$bin/znet" password "$net" FS1 BROWN >/dev/null
printf 'secret\n' | "$bin/znet" password "$net" FS2 SMITH >/dev/null
