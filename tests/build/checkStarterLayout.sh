#!/usr/bin/env bash
# The starter window layout reaches a build tree only where there is no imgui.ini yet: a layout
# the user has arranged survives every build, and a missing one comes back as the starter.
# Usage: checkStarterLayout.sh SOURCE_DIR BUILD_DIR CMAKE (the one the build was configured with)
set -u
source_dir=$1
build_dir=$2
cmake=$3
starter="$source_dir/shell/starterLayout.ini"
place="$source_dir/tools/placeStarterLayout.cmake"
status=0
fail() { echo "FAIL: $*"; status=1; }

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

# The placing step on its own: it writes the starter where nothing is, and nothing where a
# layout is.
"$cmake" -DSOURCE="$starter" -DTARGET="$scratch/imgui.ini" -P "$place" || fail "placing step failed"
cmp -s "$starter" "$scratch/imgui.ini" || fail "no starter layout placed where there was none"
printf '[Window][Settings]\nPos=500,400\nSize=300,200\nCollapsed=0\n\n' >"$scratch/imgui.ini"
cp "$scratch/imgui.ini" "$scratch/users.ini"
"$cmake" -DSOURCE="$starter" -DTARGET="$scratch/imgui.ini" -P "$place" || fail "placing step failed"
cmp -s "$scratch/users.ini" "$scratch/imgui.ini" || fail "the user's layout was overwritten"

# Called without one of its paths, the step stops and says which, instead of copying nowhere.
for missing in SOURCE TARGET; do
    args=(-DSOURCE="$starter" -DTARGET="$scratch/other.ini")
    [ "$missing" = SOURCE ] && args=(-DTARGET="$scratch/other.ini")
    [ "$missing" = TARGET ] && args=(-DSOURCE="$starter")
    if message=$("$cmake" "${args[@]}" -P "$place" 2>&1); then
        fail "placing step without $missing succeeded"
    fi
    grep -q "$missing is not set" <<<"$message" || fail "placing step without $missing said: $message"
done

# The build itself runs that step: afterwards the tree holds a layout, the user's unchanged if
# there was one.
layout="$build_dir/imgui.ini"
before=""
[ -e "$layout" ] && before=$(sha256sum <"$layout")
"$cmake" --build "$build_dir" --target korv_starter_layout >/dev/null || fail "building the layout target failed"
if [ -n "$before" ]; then
    [ "$(sha256sum <"$layout")" = "$before" ] || fail "a build changed the existing $layout"
else
    cmp -s "$starter" "$layout" || fail "a build left no starter layout at $layout"
fi

[ "$status" -eq 0 ] && echo "starter layout placed only where none was"
exit "$status"
