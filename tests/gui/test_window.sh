#!/bin/bash
# The real viewer opens one 1024x720 window titled "Korvelantium", clears to grey 0.2 where no
# UI window sits, survives a size change, and a close request as a window manager sends it ends it with status 0.
source "$(dirname "$0")/gui_lib.sh"
gui_setup "$1" "$2"

start_viewer
# Generous: the sanitizer build starts several times slower.
ids=$(wait_for_window 180) || exit 1
[ "$(echo "$ids" | wc -l)" -eq 1 ] || fail "expected one window, got: $ids"
win=$ids

geometry=$(xdotool getwindowgeometry "$win" | sed -n 's/.*Geometry: //p')
[ "$geometry" = "1024x720" ] || fail "window is $geometry, expected 1024x720"

# A mapped window shows its clear colour once its first frames have reached the screen.
# Bottom right of the window: no UI window is placed there on first use.
shot="$KORV_WORKDIR/shot.png"
wait_until 180 screen_shows "$shot" 1000 700 "51 51 51" 2 ||
    fail "background at (1000,700) is $SEEN, expected about 51 51 51"

# A size change redraws from inside the size notification; the viewer must keep going and
# clear the whole new area (no window manager here, so the request is applied as asked).
xdotool windowsize "$win" 800 600 || fail "could not resize the window"
resized()
{
    geometry=$(xdotool getwindowgeometry "$win" | sed -n 's/.*Geometry: //p')
    [ "$geometry" = "800x600" ]
}
wait_until 180 resized || fail "window is $geometry after resizing, expected 800x600"
kill -0 "$VIEWER_PID" 2>/dev/null || fail "viewer ended on resize: $(cat "$KORV_WORKDIR/viewer.err")"
outside=""
cleared_and_shrunk()
{
    screen_shows "$shot" 790 590 "51 51 51" 2 || return 1
    outside=$(pixel "$shot" 900 650)
    ! near "$outside" "51 51 51" 2
}
wait_until 180 cleared_and_shrunk ||
    fail "after shrinking to 800x600: (790,590) is $SEEN, expected about 51 51 51; (900,650) is $outside, expected the screen outside the window"

/usr/bin/python3 "$GUI_DIR/send_close_request.py" "$win" || fail "could not send the close request"
start_ms=$(date +%s%3N)
wait_for_exit 120
elapsed=$(( $(date +%s%3N) - start_ms ))
[ "$VIEWER_STATUS" -eq 0 ] || fail "exit status $VIEWER_STATUS after close request: $(cat "$KORV_WORKDIR/viewer.err")"
echo "closed with status 0 after ${elapsed} ms"
exit 0
