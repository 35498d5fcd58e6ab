#!/usr/bin/env bash
# Installs what is missing and builds the program, the module and the benchmarks (Release) in build/release.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh
cmake -S . -B build/release -DCMAKE_BUILD_TYPE=Release -DVESMORA_BENCHMARKS=ON >/dev/null
cmake --build build/release -j"$(nproc)"
