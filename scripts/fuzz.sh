#!/usr/bin/env bash
# Builds the libFuzzer targets with clang and runs each one for a short time.
# Usage: scripts/fuzz.sh [seconds per target, default 20]
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
seconds="${1:-20}"
dir="$root/build-fuzz"

bash "$root/scripts/setup.sh"
if [ ! -f "$dir/build.ninja" ]; then
    CC=clang CXX=clang++ cmake -S "$root" -B "$dir" -G Ninja -DGAME_FUZZ=ON -DGAME_BUILD_TESTS=OFF \
        -DGAME_BUILD_BENCH=OFF -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
fi
targets=()
for source in "$root"/tests/fuzz/*Fuzz.cpp; do
    [ -e "$source" ] || continue
    targets+=("$(basename "$source" .cpp)")
done
[ ${#targets[@]} -eq 0 ] && { echo "fuzz: no targets"; exit 0; }
cmake --build "$dir" --target "${targets[@]}" -- -j"$(nproc)"

export GAME_LOG_QUIET=1
for target in "${targets[@]}"; do
    corpus="$dir/corpus/$target"
    mkdir -p "$corpus"
    echo "fuzz: $target for ${seconds}s"
    "$dir/bin/$target" "$corpus" -max_total_time="$seconds" -rss_limit_mb=2048 -timeout=10 \
        -print_final_stats=0 2>"$dir/$target.log" || { tail -50 "$dir/$target.log"; exit 1; }
done
echo "fuzz: all targets ran clean"
