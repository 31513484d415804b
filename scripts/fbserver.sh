#!/usr/bin/env bash
# Starts or stops a Firebird server on 127.0.0.1:3050 for the tests.
#   fbserver.sh start <state-dir>   prints nothing; writes <state-dir>/pid and <state-dir>/db
#   fbserver.sh stop <state-dir>
# SYSDBA's password is set to that of key 1 through the embedded engine first. The databases the
# server serves live in <state-dir>/db, a folder the firebird user can write.
#
# The server reads a configuration folder of its own, <state-dir>/conf, named by the FIREBIRD
# environment variable: Debian's packaged firebird.conf binds to "localhost", which a standard
# /etc/hosts also maps to ::1 (answered first), and the tests connect to 127.0.0.1. The folder
# holds a copy of the packaged firebird.conf bound to 127.0.0.1 (loopback only, as before), a copy
# of the intl folder (the WIN1252 character set; the server loads no character set module through
# a linked folder or file) and links to everything else the server reads from its root
# (plugins.conf, databases.conf with the security database, firebird.msg, plugins with Srp), so
# the system's configuration is left as it is.
set -euo pipefail
action=$1
state=$2
SUDO=""
[ "$(id -u)" -eq 0 ] || SUDO="sudo"
FB_ROOT=${FB_ROOT:-/usr/lib/x86_64-linux-gnu/firebird/3.0}

port_open() { (exec 3<>/dev/tcp/127.0.0.1/3050) 2>/dev/null; }

# Writes <state-dir>/conf: the packaged root's entries linked, intl copied, firebird.conf rewritten.
make_conf() {
  local conf=$state/conf
  rm -rf "$conf"
  mkdir -p "$conf"
  local entry
  for entry in "$FB_ROOT"/*; do
    case "$(basename "$entry")" in
      firebird.conf) ;;
      intl) mkdir "$conf/intl" && cp -L "$entry"/* "$conf/intl/" ;;
      *) ln -s "$(realpath "$entry")" "$conf/" ;;
    esac
  done
  # Every RemoteBindAddress line dropped, then the one binding to the IPv4 loopback.
  grep -v '^[[:space:]]*RemoteBindAddress[[:space:]]*=' "$FB_ROOT/firebird.conf" >"$conf/firebird.conf"
  printf '\n# The test server: IPv4 loopback only, where the tests connect.\nRemoteBindAddress = 127.0.0.1\n' \
    >>"$conf/firebird.conf"
  chmod -R go+rX "$conf"
}

case "$action" in
start)
  mkdir -p "$state/db"
  $SUDO chown firebird:firebird "$state/db"
  chmod 755 "$state"
  if port_open; then
    echo "a server already listens on 127.0.0.1:3050; using it" >&2
    exit 0
  fi
  make_conf
  printf "connect '/var/lib/firebird/3.0/system/security3.fdb' user 'SYSDBA';\ncreate or alter user SYSDBA password 'fennelrot' using plugin Srp;\ncommit;\n" \
    | $SUDO isql-fb -q >/dev/null
  # A session of its own, so that stopping it ends su and the server together.
  $SUDO setsid su -s /bin/sh firebird -c "FIREBIRD='$state/conf' exec /usr/sbin/firebird" >"$state/server.log" 2>&1 &
  echo $! >"$state/pid"
  for _ in $(seq 1 100); do
    port_open && exit 0
    sleep 0.1
  done
  echo "the Firebird server did not start (it must listen on 127.0.0.1:3050); see $state/server.log" >&2
  exit 1
  ;;
stop)
  if [ -f "$state/pid" ]; then
    pid=$(cat "$state/pid")
    $SUDO kill -- "-$pid" 2>/dev/null || $SUDO kill "$pid" 2>/dev/null || true
    for _ in $(seq 1 50); do
      $SUDO kill -0 -- "-$pid" 2>/dev/null || break
      sleep 0.1
    done
    rm -f "$state/pid"
  fi
  ;;
*)
  echo "usage: $0 start|stop <state-dir>" >&2
  exit 2
  ;;
esac
