#!/usr/bin/env bash
# Installs the Debian packages the build needs, when they are missing. Runs as root without prompts.
set -euo pipefail
packages=(cmake g++ make libgtest-dev libbenchmark-dev libtiff-dev libstb-dev libtinyobjloader-dev
          libmeshoptimizer-dev libembree-dev)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  sudo=""
  [ "$(id -u)" -ne 0 ] && sudo="sudo"
  $sudo apt-get update -qq
  # Through env, so that sudo passes the setting on.
  $sudo env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq "${missing[@]}"
fi
