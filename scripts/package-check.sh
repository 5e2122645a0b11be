#!/usr/bin/env bash
# Checks the Debian package the way a new machine meets it: a fresh Debian bookworm root made with
# debootstrap (minbase, so that every library and plug-in must come through the package's
# Depends), the package installed there with apt, both programs started, the package removed.
# Prints the installed size and fails when it is 10 MB or more.
#
#   sudo scripts/package-check.sh [build/lbsys_1.0_amd64.deb] [ROOT]
#
# ROOT (default /tmp/lbsys-package-root) is made on the first run and reused after; the package and
# what it brought are removed again at the end, so the root stays bare for the next check. Takes
# 10-20 minutes the first time (mostly debootstrap and the downloads), a few minutes after.
set -euo pipefail
cd "$(dirname "$0")/.."
DEB="${1:-$(ls build/lbsys_*_amd64.deb | tail -1)}"
ROOT="${2:-/tmp/lbsys-package-root}"
LIMIT_KB=10240
[ "$(id -u)" -eq 0 ] || { echo "run as root (debootstrap and chroot)" >&2; exit 2; }

# The archive this machine's apt uses.
MIRROR="$(grep -h -m1 '^URIs:' /etc/apt/sources.list.d/*.sources 2>/dev/null | awk '{print $2}' || true)"
MIRROR="${MIRROR:-http://deb.debian.org/debian}"
if [ ! -x "$ROOT/usr/bin/apt-get" ]; then
    mkdir -p "$ROOT"
    debootstrap --variant=minbase bookworm "$ROOT" "$MIRROR"
    # The same archives as this machine (updates and security too).
    if ls /etc/apt/sources.list.d/*.sources >/dev/null 2>&1; then
        rm -f "$ROOT/etc/apt/sources.list"
        cp /etc/apt/sources.list.d/debian.sources "$ROOT/etc/apt/sources.list.d/" 2>/dev/null || true
    fi
fi
cp /etc/resolv.conf "$ROOT/etc/resolv.conf"
mountpoint -q "$ROOT/proc" || mount -t proc proc "$ROOT/proc"
trap 'umount "$ROOT/proc" 2>/dev/null || true' EXIT
in_root() { chroot "$ROOT" env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin HOME=/root LANG=C.UTF-8 "$@"; }

SIZE_KB="$(dpkg-deb -f "$DEB" Installed-Size)"
echo "Installed-Size: $SIZE_KB KB ($DEB)"
cp "$DEB" "$ROOT/tmp/lbsys.deb"
in_root apt-get update -q
# A minbase root has no package of the program's: whatever it needs comes through Depends.
DEBIAN_FRONTEND=noninteractive in_root apt-get install -y --no-install-recommends /tmp/lbsys.deb

fail=0
echo "--- lbsys-opac --help"
in_root lbsys-opac --help || fail=1
# The first start makes the new, empty library (the embedded file) and waits at the login window.
echo "--- lbsys started (offscreen) on a new library for ten seconds"
in_root sh -c 'rm -rf /tmp/lib && mkdir -p /tmp/lib && LBSYS_HOME=/tmp/lib QT_QPA_PLATFORM=offscreen timeout 10 lbsys; test $? -eq 124 && test -s /tmp/lib/lbsys.db' || fail=1
echo "--- lbsys --backup of that library"
in_root sh -c 'LBSYS_HOME=/tmp/lib QT_QPA_PLATFORM=offscreen lbsys --backup /tmp/lib/x.bak && test -s /tmp/lib/x.bak' || fail=1
echo "--- lbsys --backup into a folder that does not exist (refused)"
if in_root sh -c 'LBSYS_HOME=/tmp/lib QT_QPA_PLATFORM=offscreen lbsys --backup /tmp/nowhere/x.bak'; then fail=1; fi
echo "--- installed files"
in_root sh -c 'dpkg -L lbsys | while read -r f; do [ -f "$f" ] && du -k "$f"; done | sort -n | tail -5'
# Removed with everything it brought, so that the next check starts from the bare root again.
in_root apt-get purge -y --autoremove lbsys
if [ -e "$ROOT/usr/lib/lbsys/lbsys" ]; then echo "the program is still there after removal" >&2; fail=1; fi

if [ "$SIZE_KB" -ge "$LIMIT_KB" ]; then echo "installed size $SIZE_KB KB is not under $LIMIT_KB KB" >&2; fail=1; fi
[ "$fail" -eq 0 ] && echo "package check passed" || { echo "package check FAILED" >&2; exit 1; }
