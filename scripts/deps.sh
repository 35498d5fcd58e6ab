#!/usr/bin/env bash
# Installs the Debian packages the build needs, when they are missing. Runs as root without prompts.
set -euo pipefail
packages=(cmake g++ make libgtest-dev libbenchmark-dev libtiff-dev libstb-dev libtinyobjloader-dev
          libmeshoptimizer-dev libembree-dev)
missing=()
for p in "${packages[@]}"; do
  dpkg -s "$p" >/dev/null 2>&1 || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  sudo=""
  [ "$(id -u)" -ne 0 ] && sudo="sudo"
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq "${missing[@]}"
fi
