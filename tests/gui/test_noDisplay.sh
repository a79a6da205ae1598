#!/bin/bash
# Without a display the viewer says why on stderr, naming the display, and fails promptly, with
# the reader thread stopped (a thread left running would abort the process instead of a plain
# failure).
set -u
bin=$(readlink -f "$1")
work=$(mktemp -d /tmp/korv_gui.XXXXXX)
trap 'rm -rf "$work"' EXIT
ln -s "$(readlink -f "$2")/fonts" "$work/fonts"
ln -s "$(readlink -f "$2")/shader" "$work/shader"

cd "$work"
timeout 120 env -u DISPLAY -u WAYLAND_DISPLAY "$bin" >out.txt 2>err.txt
status=$?
[ "$status" -ne 0 ] || { echo "FAIL: exit status 0 without a display" >&2; exit 1; }
[ "$status" -ne 124 ] || { echo "FAIL: still running after 120 s" >&2; exit 1; }
# 134 would be an abort, e.g. a joinable thread destroyed.
[ "$status" -lt 128 ] || { echo "FAIL: killed by signal, status $status" >&2; cat err.txt >&2; exit 1; }
# The line gives the window library's own reason, which names the missing display.
grep -qxE "Error: GLFW Window couldn't be (initialized|created): .*DISPLAY.*" err.txt ||
    { echo "FAIL: unexpected stderr:" >&2; cat err.txt >&2; exit 1; }
echo "status $status: $(cat err.txt)"
exit 0
