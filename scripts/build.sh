#!/usr/bin/env bash
# Configures and builds. Usage: scripts/build.sh [--sanitize]
#   default:     build/       optimised with debug info: the game, tools, tests, benchmarks
#   --sanitize:  build-asan/  tests under AddressSanitizer and UndefinedBehaviorSanitizer
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"

dir="$root/build"
flags=()
if [ "${1:-}" = "--sanitize" ]; then
    dir="$root/build-asan"
    flags=(-DGAME_SANITIZE=ON -DGAME_BUILD_BENCH=OFF -DCMAKE_BUILD_TYPE=Debug)
fi

if [ ! -f "$dir/build.ninja" ]; then
    cmake -S "$root" -B "$dir" -G Ninja "${flags[@]}" >/dev/null
fi
cmake --build "$dir" -- -j"$(nproc)"
