#!/usr/bin/env bash
# Installs the Debian 12 packages the viewer and its tests need, only those still missing.
# Usage: tools/install-deps.sh [run|test]
set -euo pipefail
what=${1:-test}
pkgs=(cmake g++ make pkg-config libimgui-dev libstb-dev libfreetype-dev libglfw3-dev libglew-dev libglm-dev
      libgl1-mesa-dev libgl1-mesa-dri fonts-open-sans fonts-font-awesome)
if [ "$what" = test ]; then
  pkgs+=(googletest libgtest-dev libbenchmark-dev xvfb xauth xdotool imagemagick python3-xlib
         clang libclang-rt-14-dev procps)
fi
missing=()
for p in "${pkgs[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0
sudo_cmd=()
[ "$(id -u)" -eq 0 ] || sudo_cmd=(sudo)
echo "Installing: ${missing[*]}"
"${sudo_cmd[@]}" apt-get update -qq
DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
