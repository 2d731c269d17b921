#!/usr/bin/env bash
# Makes the server agent's example network beside a workstation made from
# examples/nwagent/workstation, and logs the station in as SUPERVISOR:
#
#   make-network.sh BIN WORKSTATION [USERS]
#
# FS1 (NetWare 3.12, volumes SYS and DATA) and FS2 (NetWare 3.11, SYS) share
# the users USER001.. (USERS of them, 300 unless given): two in three are on
# each server, one in three on both; each user is in one of 24 department
# groups and in EVERYONE, has a full name, a login control and one or two
# login addresses and, on FS1, a home directory SYS:HOME\USERnnn; the
# departments have trustee rights in DATA:DEPTS.
# SUPERVISOR's password is made at random here and never stored in the clear.
set -euo pipefail
bin=$(cd "$1" && pwd)
ws=$2
users=${3:-300}
net="$ws/net"
mkdir -p "$net/fs1/sys" "$net/fs1/data/DEPTS" "$net/fs2/sys"
description="$net/network.ini"

{
  echo "; The server agent's example network (made by make-network.sh)."
  echo "[server FS1]"
  echo "version = 3.12"
  echo "net = 0000C0A8"
  echo "connections = 250"
  echo "volumes = SYS, DATA"
  echo "company = Acme Networks"
  echo "revision = NetWare 3.12"
  echo "revision_date = 9/7/1993"
  echo "copyright = (C) Copyright 1983-1993 Acme Networks"
  echo "sft_level = 2"
  echo "tts_level = 1"
  echo "[volume FS1/SYS]"
  echo "path = fs1/sys"
  echo "trustee = EVERYONE RF"
  # Each user of FS1 has a home directory of its own.
  for i in $(seq 1 "$users"); do
    if [ $(( i % 3 )) -ne 0 ]; then n=$(printf '%03d' "$i"); echo "trustee HOME\\USER$n = USER$n RWCEMF"; fi
  done
  echo "[volume FS1/DATA]"
  echo "path = fs1/data"
  trustees="ADMIN RWCEMFA"
  for d in $(seq -w 1 24); do trustees="$trustees, DEPT$d RWCEF"; done
  echo "trustee DEPTS = $trustees"
  echo "[server FS2]"
  echo "version = 3.11"
  echo "net = 0000C0A9"
  echo "volumes = SYS"
  echo "company = Acme Networks"
  echo "revision = NetWare 3.11"
  echo "revision_date = 2/20/1991"
  echo "[volume FS2/SYS]"
  echo "path = fs2/sys"
  echo "trustee = EVERYONE RF"
  for server in FS1 FS2; do
    echo "[user $server/SUPERVISOR]"
    echo "full_name = Network Supervisor"
    echo "groups = ADMIN, EVERYONE"
  done
  for i in $(seq 1 "$users"); do
    n=$(printf '%03d' "$i")
    dept=$(printf '%02d' $(( (i - 1) % 24 + 1 )))
    node=$(printf '%012X' $(( 0x02608C000000 + i )))
    for server in FS1 FS2; do
      if [ "$server" = FS1 ] && [ $(( i % 3 )) -eq 0 ]; then continue; fi
      if [ "$server" = FS2 ] && [ $(( i % 3 )) -ne 0 ] && [ $(( i % 3 )) -ne 1 ]; then continue; fi
      echo "[user $server/USER$n]"
      echo "full_name = Example User $n"
      echo "groups = DEPT$dept, EVERYONE"
      echo "password_interval = $(( 30 + i % 3 * 15 ))"
      echo "grace_logins = $(( i % 4 ))"
      echo "grace_reset = 6"
      echo "min_password_length = 5"
      echo "max_connections = $(( i % 3 ))"
      echo "max_disk_blocks = $(( i % 5 == 0 ? 2147483647 : 1000 * (i % 5) ))"
      echo "account_expires = $(( 2026 + i % 3 ))-12-31"
      echo "password_expires = 2027-0$(( i % 9 + 1 ))-15"
      if [ $(( i % 10 )) -eq 0 ]; then echo "account_disabled = yes"; fi
      if [ $(( i % 7 )) -eq 0 ]; then echo "bad_logins = $(( i % 4 + 1 ))"; echo "last_bad_login = 0000C0A8:$node"; fi
      if [ $(( i % 2 )) -eq 0 ]; then
        echo "login_addresses = 0000C0A8:$node, 0000C0A9:$node"
      else
        echo "login_addresses = 0000C0A8:$node"
      fi
    done
  done
  for server in FS1 FS2; do
    echo "[group $server/EVERYONE]"
    echo "full_name = Everyone"
    echo "[group $server/ADMIN]"
    echo "full_name = Network Administrators"
    echo "supervisors = SUPERVISOR"
    for d in $(seq -w 1 24); do
      echo "[group $server/DEPT$d]"
      echo "full_name = Department $d"
      lead=$(printf '%03d' $(( 3 * (10#$d - 1) + 1 )))  # a user on both servers
      echo "supervisors = SUPERVISOR, USER$lead"
    done
  done
  echo "[station PC01]"
  echo "client = netware"
  echo "node = 02608C1A2B01"
  echo "server = FS1"
} > "$description"

"$bin/znet" create "$net" "$description"
password=$(od -An -N12 -tx1 /dev/urandom | tr -d ' \n')
for server in FS1 FS2; do
  printf '%s\n' "$password" | "$bin/znet" password "$net" "$server" SUPERVISOR >/dev/null
  printf '%s\n' "$password" | "$bin/znet" login "$net" PC01 "$server/SUPERVISOR" >/dev/null
done
