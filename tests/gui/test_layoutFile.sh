#!/bin/bash
# Something other than a layout in imgui.ini's place never holds up start-up: a FIFO (the UI
# library's read would wait for a writer) and a 100 MiB sparse file (read whole before the
# first frame). Each time the window draws, the console names the file and why in a warning, a
# close request ends the viewer with status 0, and the file is left exactly as it was.
source "$(dirname "$0")/gui_lib.sh"
gui_setup "$1" "$2"

layout="$KORV_WORKDIR/imgui.ini"

# What the file is: type, size, modification time and, for a plain file, its content.
identity()
{
    stat -c '%F %s %Y.%y' "$layout"
    [ -f "$layout" ] && sha256sum <"$layout"
}

for kind in fifo sparse; do
    rm -f "$layout"
    case $kind in
        fifo) mkfifo "$layout"; why="not a regular file" ;;
        sparse) truncate -s 100M "$layout"; why="larger than 1 MiB" ;;
    esac
    warning="Warning: Not a usable layout file: $layout ($why), window layout neither loaded nor saved"
    before=$(identity)

    start_viewer
    # Generous: the sanitizer build starts several times slower.
    win=$(wait_for_window 180) || exit 1
    # Without a layout the Settings window sits at the UI library's first-use place.
    wait_for_settings_drawn 180
    grep -qxF "$warning" "$KORV_WORKDIR/viewer.out" ||
        fail "$kind: no line \"$warning\"; stdout: $(cat "$KORV_WORKDIR/viewer.out")"
    /usr/bin/python3 "$GUI_DIR/send_close_request.py" "$win" || fail "could not send the close request"
    wait_for_exit 120
    [ "$VIEWER_STATUS" -eq 0 ] ||
        fail "$kind: exit status $VIEWER_STATUS after close request: $(cat "$KORV_WORKDIR/viewer.err")"
    [ "$(identity)" = "$before" ] || fail "$kind: imgui.ini changed: was \"$before\", now \"$(identity)\""
    echo "imgui.ini a $kind: warned, drew, closed with status 0, left as it was"
done
exit 0
