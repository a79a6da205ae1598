#!/bin/bash
# Font files that cannot be used never stop start-up. Each case puts one bad file in place of a
# font (the other font is the packaged one): glyph data damaged while header and table
# directory stay intact, a FIFO, a link to /dev/zero. Each time the window shows and draws, the
# console names a refused file in a warning with its reason and what takes its place, and never
# as loaded (or shows the damaged icon font taken as it loads), and a close request ends the
# viewer with status 0. First, the packaged fonts under a launcher
# that ignores SIGCHLD, as some supervisors do: both load without a warning.
source "$(dirname "$0")/gui_lib.sh"
gui_setup "$1" "$2"

text_font=/usr/share/fonts/truetype/open-sans/OpenSans-Regular.ttf
icon_font=/usr/share/fonts/truetype/font-awesome/fontawesome-webfont.ttf
fonts="$KORV_WORKDIR/fonts"
rm "$fonts"

# The packaged fonts, started through a shell that ignores SIGCHLD before it becomes the viewer.
check_sigchld_ignored()
{
    rm -rf "$fonts"
    mkdir "$fonts"
    ln -s "$text_font" "$icon_font" "$fonts/"
    start_viewer bash -c 'trap "" CHLD; exec "$0"'
    local win
    win=$(wait_for_window 180) || exit 1
    wait_for_settings_drawn 180
    grep -q "Successfully loaded FontAwesome font: " "$KORV_WORKDIR/viewer.out" &&
        ! grep -q "Warning" "$KORV_WORKDIR/viewer.out" ||
        fail "SIGCHLD ignored: expected both fonts loaded without a warning; stdout: $(cat "$KORV_WORKDIR/viewer.out")"
    /usr/bin/python3 "$GUI_DIR/send_close_request.py" "$win" || fail "could not send the close request"
    wait_for_exit 120
    [ "$VIEWER_STATUS" -eq 0 ] || fail "SIGCHLD ignored: exit status $VIEWER_STATUS after close request"
    echo "SIGCHLD ignored: both fonts loaded without a warning, closed with status 0"
}

# $1: text or icon, $2: glyf, loca, middle, fifo or zero.
run_case()
{
    local which=$1 damage=$2 source name expected
    if [ "$which" = text ]; then
        source=$text_font
        name=OpenSans-Regular.ttf
    else
        source=$icon_font
        name=fontawesome-webfont.ttf
    fi
    rm -rf "$fonts"
    mkdir "$fonts"
    ln -s "$text_font" "$fonts/OpenSans-Regular.ttf"
    ln -s "$icon_font" "$fonts/fontawesome-webfont.ttf"
    rm "$fonts/$name"
    case $damage in
        fifo) mkfifo "$fonts/$name" ;;
        zero) ln -s /dev/zero "$fonts/$name" ;;
        *) /usr/bin/python3 "$GUI_DIR/damageFont.py" "$source" "$fonts/$name" "$damage" 7 ||
               fail "could not write the damaged font" ;;
    esac
    local reason_then="" loaded
    if [ "$which" = text ]; then loaded="Successfully loaded font: $fonts/$name"
    else loaded="Successfully loaded FontAwesome font: $fonts/$name"; fi
    case $which/$damage in
        text/fifo | text/zero)
            expected="Warning: Failed to load font: $fonts/$name (not a regular file), using the built-in font" ;;
        icon/fifo | icon/zero)
            expected="Warning: Failed to load FontAwesome font: $fonts/$name (not a regular file), no icons" ;;
        text/*) expected="Warning: Not a valid font file: $fonts/$name (" reason_then="), using the built-in font" ;;
        # Noise over the icons' outlines or glyph index: the glyphs that load stay within
        # bounds, so the font is taken and the icons are whatever those outlines draw.
        icon/glyf | icon/loca) expected="Successfully loaded FontAwesome font: $fonts/$name" ;;
        icon/*) expected="Warning: Not a valid font file: $fonts/$name (" reason_then="), no icons" ;;
    esac

    start_viewer
    # Generous: the sanitizer build starts several times slower.
    local win
    win=$(wait_for_window 180) || exit 1
    wait_for_settings_drawn 180
    # A refusal names a reason, whatever its words, between the path and the fallback.
    local line any=""
    [ -n "$reason_then" ] && any="?*"
    line=$(grep -F -- "$expected" "$KORV_WORKDIR/viewer.out" | head -n 1)
    [[ "$line" == "$expected"$any"$reason_then" ]] ||
        fail "$which font $damage: no line \"$expected...$reason_then\"; stdout: $(cat "$KORV_WORKDIR/viewer.out")"
    [ "$(grep -c Warning "$KORV_WORKDIR/viewer.out")" -le 1 ] ||
        fail "$which font $damage: more than the one font named; stdout: $(cat "$KORV_WORKDIR/viewer.out")"
    if [[ "$expected" == Warning* ]] && grep -qF -- "$loaded" "$KORV_WORKDIR/viewer.out"; then
        fail "$which font $damage: refused, yet reported as loaded; stdout: $(cat "$KORV_WORKDIR/viewer.out")"
    fi
    /usr/bin/python3 "$GUI_DIR/send_close_request.py" "$win" || fail "could not send the close request"
    wait_for_exit 120
    [ "$VIEWER_STATUS" -eq 0 ] ||
        fail "$which font $damage: exit status $VIEWER_STATUS after close request: $(cat "$KORV_WORKDIR/viewer.err")"
    echo "$which font $damage: \"$line\", drew, closed with status 0"
}

check_sigchld_ignored
for which in text icon; do
    for damage in glyf loca middle fifo zero; do
        run_case "$which" "$damage"
    done
done
exit 0
