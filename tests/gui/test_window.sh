#!/bin/bash
# The real viewer opens one 1024x720 window titled "Korvelantium", clears to grey 0.2 where no
# UI window sits, survives a size change, and a close request as a window manager sends it ends it with status 0.
source "$(dirname "$0")/gui_lib.sh"
gui_setup "$1" "$2"

start_viewer
# Generous: the sanitizer build starts several times slower.
ids=$(wait_for_window 60) || exit 1
[ "$(echo "$ids" | wc -l)" -eq 1 ] || fail "expected one window, got: $ids"
win=$ids

geometry=$(xdotool getwindowgeometry "$win" | sed -n 's/.*Geometry: //p')
[ "$geometry" = "1024x720" ] || fail "window is $geometry, expected 1024x720"

# Let a few frames reach the screen before looking at it.
sleep 1
shot="$KORV_WORKDIR/shot.png"
import -window root "$shot" || fail "screenshot failed"
# Bottom right of the window: no UI window is placed there on first use.
rgb=$(pixel "$shot" 1000 700)
near "$rgb" "51 51 51" 2 || fail "background at (1000,700) is $rgb, expected about 51 51 51"

# A size change redraws from inside the size notification; the viewer must keep going and
# clear the whole new area (no window manager here, so the request is applied as asked).
xdotool windowsize "$win" 800 600 || fail "could not resize the window"
sleep 1
geometry=$(xdotool getwindowgeometry "$win" | sed -n 's/.*Geometry: //p')
[ "$geometry" = "800x600" ] || fail "window is $geometry after resizing, expected 800x600"
kill -0 "$VIEWER_PID" 2>/dev/null || fail "viewer ended on resize: $(cat "$KORV_WORKDIR/viewer.err")"
import -window root "$shot" || fail "screenshot failed"
rgb=$(pixel "$shot" 790 590)
near "$rgb" "51 51 51" 2 || fail "background at (790,590) after resize is $rgb"
rgb=$(pixel "$shot" 900 650)
near "$rgb" "51 51 51" 2 && fail "the window still covers (900,650) after shrinking to 800x600"

/usr/bin/python3 "$GUI_DIR/send_close_request.py" "$win" || fail "could not send the close request"
start_ms=$(date +%s%3N)
wait_for_exit 5
elapsed=$(( $(date +%s%3N) - start_ms ))
[ "$VIEWER_STATUS" -eq 0 ] || fail "exit status $VIEWER_STATUS after close request: $(cat "$KORV_WORKDIR/viewer.err")"
echo "closed with status 0 after ${elapsed} ms"
exit 0
