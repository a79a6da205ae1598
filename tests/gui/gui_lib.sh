# Shared helpers of the GUI scripts: a private X server, a working directory laid out like the
# build tree (fonts/ and shader/, no imgui.ini), the viewer started there, and clean-up.
# Source it, then call gui_setup "$1" "$2".

set -u

KORV_BIN=""
KORV_WORKDIR=""
XVFB_PID=""
VIEWER_PID=""
SEEN=""

gui_cleanup()
{
    if [ -n "$VIEWER_PID" ] && kill -0 "$VIEWER_PID" 2>/dev/null; then
        kill "$VIEWER_PID" 2>/dev/null
        wait "$VIEWER_PID" 2>/dev/null
    fi
    if [ -n "$XVFB_PID" ]; then
        kill "$XVFB_PID" 2>/dev/null
        wait "$XVFB_PID" 2>/dev/null
    fi
    [ -n "$KORV_WORKDIR" ] && rm -rf "$KORV_WORKDIR"
}

fail()
{
    echo "FAIL: $*" >&2
    exit 1
}

# $1: the viewer binary, $2: the build directory holding fonts/ and shader/.
gui_setup()
{
    KORV_BIN=$(readlink -f "$1")
    local build_dir
    build_dir=$(readlink -f "$2")
    [ -x "$KORV_BIN" ] || fail "no viewer at $1"
    trap gui_cleanup EXIT

    KORV_WORKDIR=$(mktemp -d /tmp/korv_gui.XXXXXX)
    ln -s "$build_dir/fonts" "$KORV_WORKDIR/fonts"
    ln -s "$build_dir/shader" "$KORV_WORKDIR/shader"

    # Xvfb picks a free display number itself and reports it: safe when other test runs
    # start servers at the same time.
    Xvfb -displayfd 1 -screen 0 1280x800x24 -nolisten tcp -noreset >"$KORV_WORKDIR/display" 2>/dev/null &
    XVFB_PID=$!
    local i
    for i in $(seq 1 200); do
        if [ -s "$KORV_WORKDIR/display" ]; then
            export DISPLAY=":$(head -n 1 "$KORV_WORKDIR/display")"
            return 0
        fi
        kill -0 "$XVFB_PID" 2>/dev/null || break
        sleep 0.05
    done
    fail "could not start Xvfb"
}

# Starts the viewer in the work directory; its output goes to viewer.out / viewer.err there.
# Arguments, if any, are a launcher the viewer is started through: "$@" "$KORV_BIN".
start_viewer()
{
    (cd "$KORV_WORKDIR" && exec "$@" "$KORV_BIN" >viewer.out 2>viewer.err) &
    VIEWER_PID=$!
}

# Prints the id of the viewer's window once it is mapped; fails after $1 seconds.
wait_for_window()
{
    local deadline=$(( $(date +%s) + $1 )) ids
    while [ "$(date +%s)" -lt "$deadline" ]; do
        ids=$(xdotool search --onlyvisible --name '^Korvelantium$' 2>/dev/null)
        if [ -n "$ids" ]; then
            echo "$ids"
            return 0
        fi
        kill -0 "$VIEWER_PID" 2>/dev/null || fail "viewer exited early: $(cat "$KORV_WORKDIR/viewer.err")"
        sleep 0.1
    done
    fail "no window titled Korvelantium within $1 s"
}

# Waits up to $1 seconds for the viewer to end; sets VIEWER_STATUS, or fails.
wait_for_exit()
{
    local deadline_ms=$(( $(date +%s%3N) + $1 * 1000 ))
    while kill -0 "$VIEWER_PID" 2>/dev/null; do
        [ "$(date +%s%3N)" -lt "$deadline_ms" ] || fail "viewer still running after $1 s"
        sleep 0.02
    done
    wait "$VIEWER_PID"
    VIEWER_STATUS=$?
    VIEWER_PID=""
}

# "R G B" of one screen pixel of a screenshot file.
pixel()
{
    convert "$1" -format "%[fx:int(255*p{$2,$3}.r+0.5)] %[fx:int(255*p{$2,$3}.g+0.5)] %[fx:int(255*p{$2,$3}.b+0.5)]" info:
}

# True when each channel of "R G B" ($1) lies within $3 of the matching one of $2.
near()
{
    local -a a=($1) b=($2)
    local i d
    for i in 0 1 2; do
        d=$(( a[i] - b[i] ))
        [ "${d#-}" -le "$3" ] || return 1
    done
}

# Runs "$@" again and again until it succeeds, for at most $1 seconds; returns as soon as it
# does, or 1 at the deadline. For what the viewer shows only once it has drawn the frames that
# show it: a fixed sleep is either too short on a loaded machine or wasted on an idle one.
wait_until()
{
    local deadline_ms=$(( $(date +%s%3N) + $1 * 1000 ))
    shift
    until "$@"; do
        [ "$(date +%s%3N)" -lt "$deadline_ms" ] || return 1
        sleep 0.1
    done
}

# A screenshot of the whole screen into $1.
shoot()
{
    import -window root "$1"
}

# Takes a screenshot into $1 and tells whether its pixel ($2,$3) lies within $5 of "R G B" ($4);
# the pixel's value is left in SEEN for the failure message.
screen_shows()
{
    SEEN="no screenshot"
    shoot "$1" || return 1
    SEEN=$(pixel "$1" "$2" "$3")
    near "$SEEN" "$4" "$5"
}

GUI_DIR=$(dirname "$(readlink -f "${BASH_SOURCE[0]}")")

# Grey levels (red channel) of a line of pixels: column x=$2 from y=$3 for $4 pixels, or with
# $5 = row, row y=$3 from x=$2. One value per output line, in order.
pixel_line()
{
    local geometry
    if [ "${5:-column}" = row ]; then geometry="${4}x1+$2+$3"; else geometry="1x$4+$2+$3"; fi
    convert "$1" -crop "$geometry" +repage -depth 8 txt:- |
        sed -n 's/^[0-9]*,[0-9]*: *(\([0-9]*\),.*/\1/p'
}

# Offset (from the line's start) and length of the first run of at least $2 values within $3 of
# grey $1, read from stdin; prints "start length" or nothing.
find_run()
{
    awk -v grey="$1" -v minlen="$2" -v tol="$3" '
        { d = $1 - grey; if (d < 0) d = -d
          if (d <= tol) { if (len == 0) start = NR - 1; len++ }
          else { if (len >= minlen) { print start, len; found = 1; exit } len = 0 } }
        END { if (!found && len >= minlen) print start, len }'
}

# Waits up to $1 seconds for the first frames to reach the screen: the "Settings" window, at
# the UI library's first-use place (60,60) in a directory without imgui.ini, shows the dark
# window background in its left padding (66,140). Fails when the viewer ends meanwhile.
wait_for_settings_drawn()
{
    wait_until "$1" settings_drawn || fail "no Settings window drawn within $1 s: (66,140) shows $SEEN"
}

settings_drawn()
{
    kill -0 "$VIEWER_PID" 2>/dev/null || fail "viewer ended after start-up: $(cat "$KORV_WORKDIR/viewer.err")"
    screen_shows "$KORV_WORKDIR/settings.png" 66 140 "26 26 26" 2
}
