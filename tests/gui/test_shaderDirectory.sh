#!/bin/bash
# A directory where the vertex shader file should be is a file that cannot be read: start-up
# still completes with a line naming the file and the compiler's complaint, naming it too, on
# stderr; the window appears, and a close request ends the viewer with status 0 (reading the
# directory once aborted it with status 134).
source "$(dirname "$0")/gui_lib.sh"
gui_setup "$1" "$2"

# Replace the linked shader directory by one of our own: trivs.shader a directory, the
# fragment shader the real one.
rm "$KORV_WORKDIR/shader"
mkdir -p "$KORV_WORKDIR/shader/trivs.shader"
ln -s "$(readlink -f "$2")/shader/trifs.shader" "$KORV_WORKDIR/shader/trifs.shader"

start_viewer
# Generous: the sanitizer build starts several times slower.
win=$(wait_for_window 180) || exit 1
[ "$(echo "$win" | wc -l)" -eq 1 ] || fail "expected one window, got: $win"

# The window being mapped does not mean the first frames ran: wait until one shows (the clear
# colour where no UI window sits), then make sure the viewer is still there.
wait_until 180 screen_shows "$KORV_WORKDIR/shot.png" 1000 700 "51 51 51" 2 ||
    fail "no frame drawn: (1000,700) is $SEEN, expected about 51 51 51; stderr: $(cat "$KORV_WORKDIR/viewer.err")"
kill -0 "$VIEWER_PID" 2>/dev/null || fail "viewer ended after start-up: $(cat "$KORV_WORKDIR/viewer.err")"
grep -qxF "Error reading shader file: shader/trivs.shader (not a regular file)" "$KORV_WORKDIR/viewer.err" ||
    fail "no line naming the vertex shader file; stderr: $(cat "$KORV_WORKDIR/viewer.err")"
grep -q "^Compile error in shader: shader/trivs.shader: " "$KORV_WORKDIR/viewer.err" ||
    fail "no compile-error line naming the empty vertex shader; stderr: $(cat "$KORV_WORKDIR/viewer.err")"

/usr/bin/python3 "$GUI_DIR/send_close_request.py" "$win" || fail "could not send the close request"
wait_for_exit 120
[ "$VIEWER_STATUS" -eq 0 ] || fail "exit status $VIEWER_STATUS after close request: $(cat "$KORV_WORKDIR/viewer.err")"
echo "started with a directory as vertex shader file, closed with status 0"
exit 0
