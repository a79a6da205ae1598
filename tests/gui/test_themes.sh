#!/bin/bash
# The "Settings" window starts in the dark theme; "Light Theme" turns it light and "Dark Theme"
# turns it back. The window sits where the UI library puts it on first use, (60,60), because
# the viewer runs in a fresh directory without imgui.ini.
source "$(dirname "$0")/gui_lib.sh"
gui_setup "$1" "$2"

start_viewer
win=$(wait_for_window 180) || exit 1
# Keep the pointer away from the window so nothing is drawn hovered.
xdotool mousemove --window "$win" 900 650

# The left padding of the Settings window (x=66) shows the window background: dark grey 0.1.
# A mapped window may not have drawn its first frames yet (the sanitizer build starts slowly).
# Without the window there is no theme to check, and that is a failure, not a pass.
shot="$KORV_WORKDIR/dark.png"
if ! wait_until 180 screen_shows "$shot" 66 140 "26 26 26" 2; then
    cp "$shot" /tmp/korv-themes-failure.png 2>/dev/null
    fail "no Settings window at (60,60) within 180 s: (66,140) is $SEEN, expected about 26 26 26 (dark window background); screenshot at /tmp/korv-themes-failure.png"
fi

rgb=$(pixel "$shot" 1000 700)
near "$rgb" "51 51 51" 2 || fail "background at (1000,700) is $rgb, expected about 51 51 51"

# The theme buttons are the first tall run of button grey 0.2 in the column just inside the
# padding (x=76), below the title bar and the "General Settings" header.
run=$(pixel_line "$shot" 76 85 300 | find_run 51 15 3)
[ -n "$run" ] || fail "no theme button found below the Settings title bar"
read -r start len <<<"$run"
button_y=$((85 + start + len / 2))
echo "theme buttons at y=$button_y"

# The dark button follows the light one after a gap of window background (labels break the
# buttons' own grey, but never show the window's).
row=$(pixel_line "$shot" 76 "$button_y" 500 row)
gap=$(echo "$row" | find_run 26 6 3)
[ -n "$gap" ] || fail "no gap between the theme buttons on row $button_y"
read -r gap_start gap_len <<<"$gap"
dark_x=$((76 + gap_start + gap_len + 8))

# The pointer stays on the button until the viewer has drawn the frames that take the press and
# the release, then moves away.
click()
{
    /usr/bin/python3 "$GUI_DIR/frameInput.py" click "$win" "$1" "$2" 900 650 || fail "click at ($1,$2) not taken"
}

click 80 "$button_y"
shot="$KORV_WORKDIR/light.png"
wait_until 180 screen_shows "$shot" 66 "$button_y" "255 255 255" 3 ||
    fail "after Light Theme the Settings background is $SEEN, expected white"
rgb=$(pixel "$shot" 1000 700)
near "$rgb" "51 51 51" 2 || fail "the clear colour changed with the theme: $rgb"

click "$dark_x" "$button_y"
shot="$KORV_WORKDIR/dark-again.png"
wait_until 180 screen_shows "$shot" 66 "$button_y" "26 26 26" 2 ||
    fail "after Dark Theme the Settings background is $SEEN, expected about 26 26 26"

/usr/bin/python3 "$GUI_DIR/send_close_request.py" "$win"
wait_for_exit 120
[ "$VIEWER_STATUS" -eq 0 ] || fail "exit status $VIEWER_STATUS"
exit 0
