#!/usr/bin/env bash
# Runs the README's two commands on a freshly made Debian 12: builds a minimal root with
# debootstrap (--variant=minbase bookworm, the standard Debian /etc/hosts, where "localhost" is
# both 127.0.0.1 and ::1), clones this repository's current commit into it and runs there
# scripts/demo.sh (under its virtual X server, for a minute after the program is up, checking
# that the demo database was made) and then scripts/test.sh. Prints how long each step took and
# where its log is; fails when either command fails. Takes about as long as the test command
# (both build the whole project). Not part of the test command: run it before a change to the
# set-up, the build or the scripts lands.
#
#   scripts/fresh-check.sh          as root; work folder FRESH_DIR (default a new /var/tmp/fat-fresh.*)
#
# What differs from a real fresh machine, and why:
# - The package installs happen first, through `FAT_SETUP_PACKAGES_ONLY=1 scripts/setup.sh` in
#   the root with this machine's network, because the two commands then run in a network
#   namespace of their own (only a loopback, 127.0.0.1 and ::1), where the root's test server
#   cannot clash with a Firebird server of this machine on 127.0.0.1:3050 and no Debian mirror
#   can be reached. setup.sh, which both commands run, then finds every package installed and
#   only builds: the build, the demo and the tests are timed, the downloads are not.
# - No service starts while the packages install (a policy-rc.d that denies it, the usual for a
#   chroot): nothing of the root may outlive its commands. On a real machine the packaged
#   Firebird service runs on "localhost"; the test server listens on 127.0.0.1 either way.
# - It is a chroot, not a booted system: /proc, /sys, /dev, /dev/pts and /dev/shm are this
#   machine's, mounted into the root for the run and unmounted at the end.
# - The commands run as root with a minimal environment (PATH, HOME, LANG=C.UTF-8), no DISPLAY.
set -euo pipefail
[ "$(id -u)" -eq 0 ] || { echo "fresh-check.sh: run it as root (debootstrap, chroot, mounts)" >&2; exit 2; }
repo=$(git -C "$(dirname "$0")/.." rev-parse --show-toplevel)
commit=$(git -C "$repo" rev-parse HEAD)
if [ -n "$(git -C "$repo" status --porcelain --untracked-files=no)" ]; then
  echo "fresh-check.sh: uncommitted changes are not checked; the root gets commit $commit" >&2
fi

work=${FRESH_DIR:-$(mktemp -d /var/tmp/fat-fresh.XXXXXX)}
mkdir -p "$work"
work=$(realpath "$work")
root=$work/root
logs=$work/logs
mkdir -p "$logs"
project=/root/faturamento
DEMO_SECONDS=${DEMO_SECONDS:-60}

# The Debian mirror this machine's apt uses for a suite (deb822 .sources or one-line lists).
mirror_of() {
  local suite=$1 fallback=$2 found
  found=$(cat /etc/apt/sources.list.d/*.sources 2>/dev/null |
    awk -v s="$suite" 'BEGIN { RS = ""; FS = "\n" }
      { uris = ""; suites = ""
        for (i = 1; i <= NF; i++) {
          if ($i ~ /^URIs:/) uris = $i
          if ($i ~ /^Suites:/) suites = $i
        }
        if (uris != "" && (" " suites " ") ~ (" " s " ")) { split(uris, u, /[ \t]+/); print u[2]; exit } }')
  if [ -z "$found" ]; then
    found=$(cat /etc/apt/sources.list /etc/apt/sources.list.d/*.list 2>/dev/null |
      sed -E 's/\[[^]]*\]//' | awk -v s="$suite" '$1 == "deb" && $3 == s { print $2; exit }')
  fi
  echo "${found:-$fallback}"
}
mirror=$(mirror_of bookworm http://deb.debian.org/debian)
security=$(mirror_of bookworm-security http://deb.debian.org/debian-security)

mounted=()
cleanup() {
  local pid dir status=$?
  # Whatever still runs inside the root (a server, a virtual X server) ends before the unmounts.
  for dir in /proc/[0-9]*; do
    pid=${dir#/proc/}
    [ "$(readlink "$dir/root" 2>/dev/null)" = "$root" ] && kill -9 "$pid" 2>/dev/null || true
  done
  sleep 1
  local i
  for ((i = ${#mounted[@]} - 1; i >= 0; i--)); do
    umount "${mounted[i]}" 2>/dev/null || umount -l "${mounted[i]}" || true
  done
  if grep -q " $root/" /proc/mounts; then
    echo "fresh-check.sh: something is still mounted under $root; it is left as it is" >&2
  elif [ "$status" -eq 0 ] && [ "${FRESH_KEEP:-0}" != 1 ]; then
    rm -rf "$root"
  fi
  echo "fresh-check.sh: exit status $status; logs in $logs"
}
trap cleanup EXIT
# Ended by a signal: the status says so (and the root is kept), not the last command's.
trap 'exit 130' INT
trap 'exit 143' TERM

step_started=0
step() { step_started=$SECONDS; echo "== $1 (log: $logs/$2.log)"; }
took() { echo "   $1 in $((SECONDS - step_started)) s"; }

if ! command -v debootstrap >/dev/null; then
  step "installing debootstrap on this machine" apt
  { apt-get update -q && DEBIAN_FRONTEND=noninteractive apt-get install -y -q debootstrap; } >"$logs/apt.log" 2>&1
  took done
fi

step "debootstrap --variant=minbase bookworm from $mirror" debootstrap
debootstrap --variant=minbase bookworm "$root" "$mirror" >"$logs/debootstrap.log" 2>&1 ||
  { tail -n 20 "$logs/debootstrap.log" >&2; exit 1; }
took done

# What a Debian 12 installation has and debootstrap does not write.
cat >"$root/etc/hosts" <<'HOSTS'
127.0.0.1	localhost
::1		localhost ip6-localhost ip6-loopback
ff02::1		ip6-allnodes
ff02::2		ip6-allrouters
HOSTS
cat >"$root/etc/apt/sources.list" <<SOURCES
deb $mirror bookworm main
deb $mirror bookworm-updates main
deb $security bookworm-security main
SOURCES
cp /etc/resolv.conf "$root/etc/resolv.conf"
printf '#!/bin/sh\nexit 101\n' >"$root/usr/sbin/policy-rc.d"
chmod 755 "$root/usr/sbin/policy-rc.d"

mount -t proc proc "$root/proc" && mounted+=("$root/proc")
mount -t sysfs sysfs "$root/sys" && mounted+=("$root/sys")
mount --bind /dev "$root/dev" && mounted+=("$root/dev")
mount --bind /dev/pts "$root/dev/pts" && mounted+=("$root/dev/pts")
mkdir -p "$root/dev/shm"
mount -t tmpfs tmpfs "$root/dev/shm" && mounted+=("$root/dev/shm")

git clone -q --no-hardlinks "$repo" "$root$project"
git -C "$root$project" checkout -q --detach "$commit"
echo "== commit $(git -C "$root$project" log -1 --format='%h %s')"

# Runs a command line in the root as root with a minimal environment.
in_root() {
  chroot "$root" /usr/bin/env -i HOME=/root LANG=C.UTF-8 TERM=dumb \
    PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin \
    /bin/bash -c "cd $project && $1"
}
# The same in a network namespace of its own: a loopback with 127.0.0.1 and ::1, nothing else.
in_private_net() {
  unshare -n -- /bin/bash -c '
    ip link set lo up
    ip -6 addr show dev lo | grep -q "::1/128" || ip -6 addr add ::1/128 dev lo
    exec "$@"' in_private_net chroot "$root" /usr/bin/env -i HOME=/root LANG=C.UTF-8 TERM=dumb \
    PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin \
    /bin/bash -c "cd $project && $1"
}

step "packages: FAT_SETUP_PACKAGES_ONLY=1 scripts/setup.sh (this machine's network)" packages
in_root "FAT_SETUP_PACKAGES_ONLY=1 scripts/setup.sh" >"$logs/packages.log" 2>&1 ||
  { tail -n 20 "$logs/packages.log" >&2; exit 1; }
took done
rm -f "$root/usr/sbin/policy-rc.d"

# The demo command: builds, makes the demo database, starts the program in xvfb-run. It runs as
# a job of its own (a process group) so that the program and its X server end with it.
step "scripts/demo.sh (private network)" demo
set -m
in_private_net "scripts/demo.sh" >"$logs/demo.log" 2>&1 &
demo=$!
set +m
db=$root$project/build/demo/demo.fdb
demo_ok=0
up=""
while kill -0 "$demo" 2>/dev/null; do
  if [ -z "$up" ] && [ -s "$db" ] && pgrep -g "$demo" -x faturamento >/dev/null; then
    up=$SECONDS
    echo "   the program is up after $((up - step_started)) s, the demo database is there ($(stat -c %s "$db") bytes)"
  fi
  if [ -n "$up" ] && [ $((SECONDS - up)) -ge "$DEMO_SECONDS" ]; then
    demo_ok=1
    break
  fi
  sleep 2
done
if [ "$demo_ok" = 1 ]; then
  echo "   still running after ${DEMO_SECONDS} s; stopped"
  kill -TERM -- "-$demo" 2>/dev/null || true
  wait "$demo" 2>/dev/null || true
  took "scripts/demo.sh passed"
else
  wait "$demo" && rc=0 || rc=$?
  echo "   scripts/demo.sh ended (status $rc) before the program ran ${DEMO_SECONDS} s" >&2
  tail -n 30 "$logs/demo.log" >&2
  took "scripts/demo.sh FAILED"
fi

step "scripts/test.sh (private network)" test
test_ok=0
in_private_net "scripts/test.sh" >"$logs/test.log" 2>&1 && test_ok=1
if [ "$test_ok" = 1 ]; then
  took "scripts/test.sh passed"
else
  tail -n 40 "$logs/test.log" >&2
  took "scripts/test.sh FAILED"
fi

[ "$demo_ok" = 1 ] && [ "$test_ok" = 1 ]
