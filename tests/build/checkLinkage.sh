#!/usr/bin/env bash
# What the build promises about its binaries: the shipped viewer carries no test seam; the
# sensor link's own test binary, which links only the sensor link's library, pulls in no GL,
# GLFW, GLEW, UI or font library; and the panel's test binary, which adds the panel and Dear
# ImGui, still pulls in nothing of GL, GLFW, GLEW or FreeType (so it builds under
# ThreadSanitizer without the shell).
# Usage: checkLinkage.sh VIEWER SENSOR_TESTS PANEL_TESTS
set -u
viewer=$1
sensor_tests=$2
panel_tests=$3
status=0

seams=$(nm -C "$viewer" | grep -E 'sensorSeam|[Tt]esting|ForTest' || true)
if [ -n "$seams" ]; then
    echo "FAIL: the viewer carries test seams:"
    echo "$seams"
    status=1
fi

# check_free BINARY WHAT LIBRARY_PATTERN SYMBOL_PATTERN
check_free() {
    local libraries symbols
    libraries=$(ldd "$1" | grep -E "$3" || true)
    symbols=$(nm -C "$1" | grep -E "$4" | head -5 || true)
    if [ -n "$libraries$symbols" ]; then
        echo "FAIL: $2:"
        [ -n "$libraries" ] && echo "$libraries"
        [ -n "$symbols" ] && echo "$symbols"
        status=1
    fi
}
check_free "$sensor_tests" "the sensor link pulls in GL or the UI" \
    'lib(GL|EGL|GLX|GLEW|glfw|imgui|stb|freetype)' ' (ImGui::|glfw|glew|gl[A-Z])'
check_free "$panel_tests" "the panel's tests pull in GL, the window library or fonts" \
    'lib(GL|EGL|GLX|GLEW|glfw|freetype)' ' (glfw|glew|gl[A-Z]|FT_|nwindow::|nrender::)'

[ "$status" -eq 0 ] && echo "no seams in the viewer; the sensor link links no GL or UI; the panel's tests no GL or shell"
exit "$status"
