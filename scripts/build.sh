#!/usr/bin/env bash
# Configures and builds. Usage: scripts/build.sh [--sanitize | --tsan]
# (GAME_BUILD_JOBS sets the parallel jobs; default: one a core)
#   default:     build/       clang, optimised with debug info: the game, tools, tests, benchmarks
#   --sanitize:  build-asan/  clang, tests under AddressSanitizer and UndefinedBehaviorSanitizer,
#                             and the libFuzzer targets (one instrumented build serves both)
#   --tsan:      build-tsan/  clang, under ThreadSanitizer: only the test programs listed in
#                             GAME_TSAN_TESTS (CMakeLists.txt), those of the threaded libraries
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"

dir="$root/build"
# clang compiles the test programs several times faster than GCC; the
# instrumented builds need it anyway.
flags=(-DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++)
targets=()
if [ "${1:-}" = "--sanitize" ]; then
    dir="$root/build-asan"
    flags+=(-DGAME_SANITIZE=ON -DGAME_FUZZ=ON -DGAME_BUILD_BENCH=OFF -DCMAKE_BUILD_TYPE=Debug)
    # The demo content is copied from the default build when there is one:
    # made by the instrumented tools it takes minutes longer.
    [ -f "$root/build/build.ninja" ] && flags+=(-DGAME_CONTENT_FROM="$root/build")
elif [ "${1:-}" = "--tsan" ]; then
    dir="$root/build-tsan"
    flags+=(-DGAME_TSAN=ON -DGAME_BUILD_BENCH=OFF -DCMAKE_BUILD_TYPE=Debug)
    targets=(--target tsan_tests)
fi

if [ ! -f "$dir/build.ninja" ]; then
    cmake -S "$root" -B "$dir" -G Ninja "${flags[@]}" >/dev/null
fi
cmake --build "$dir" "${targets[@]}" -- -j"${GAME_BUILD_JOBS:-$(nproc)}"
