#!/usr/bin/env bash
# Runs a command (normally the viewer) in its own mount namespace whose /dev holds only what
# a program needs to run plus the pseudo-terminals, so the viewer's device list shows just the
# simulated sensor that a test links into it (with nsenter) and none of the machine's ttys.
# Usage (as root): unshare -m --propagation private bash devNamespace.sh <workdir> <command...>
set -euo pipefail
workdir=$1
shift
orig=$(mktemp -d /tmp/korv-origdev.XXXXXX)
mount --rbind /dev "$orig"
mount -t tmpfs -o mode=755 korvdev /dev
for node in null zero random urandom full; do
  touch "/dev/$node"
  mount --bind "$orig/$node" "/dev/$node"
done
mkdir /dev/pts /dev/shm
mount --rbind "$orig/pts" /dev/pts
mount --rbind "$orig/shm" /dev/shm
# As in containers: the multiplexer of the bound devpts instance, so new slaves appear in /dev/pts.
ln -s pts/ptmx /dev/ptmx
cd "$workdir"
exec "$@"
