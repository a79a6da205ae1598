#!/usr/bin/env bash
# What the build promises about its binaries: the shipped viewer carries no test seam, and the
# sensor link's own test binary, which links only the sensor link's library, pulls in no GL,
# GLFW, GLEW, UI or font library.
# Usage: checkLinkage.sh VIEWER SENSOR_TESTS
set -u
viewer=$1
sensor_tests=$2
status=0

seams=$(nm -C "$viewer" | grep -E 'sensorSeam|[Tt]esting|ForTest' || true)
if [ -n "$seams" ]; then
    echo "FAIL: the viewer carries test seams:"
    echo "$seams"
    status=1
fi

libraries=$(ldd "$sensor_tests" | grep -E 'lib(GL|EGL|GLX|GLEW|glfw|imgui|stb|freetype)' || true)
symbols=$(nm -C "$sensor_tests" | grep -E ' (ImGui::|glfw|glew|gl[A-Z])' | head -5 || true)
if [ -n "$libraries$symbols" ]; then
    echo "FAIL: the sensor link pulls in GL or the UI:"
    echo "$libraries$symbols"
    status=1
fi
[ "$status" -eq 0 ] && echo "no seams in the viewer; the sensor link links no GL or UI"
exit "$status"
