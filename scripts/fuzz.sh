#!/usr/bin/env bash
# Runs each libFuzzer target for a short time. The targets are built with the
# sanitizer build (scripts/build.sh --sanitize, clang, build-asan/).
# Usage: scripts/fuzz.sh [seconds per target, default 20]
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
seconds="${1:-20}"
dir="$root/build-asan"

bash "$root/scripts/setup.sh"
bash "$root/scripts/build.sh" --sanitize
targets=()
for source in "$root"/tests/fuzz/*Fuzz.cpp; do
    [ -e "$source" ] || continue
    targets+=("$(basename "$source" .cpp)")
done
[ ${#targets[@]} -eq 0 ] && { echo "fuzz: no targets"; exit 0; }

export GAME_LOG_QUIET=1
for target in "${targets[@]}"; do
    corpus="$dir/corpus/$target"
    mkdir -p "$corpus"
    # Seeds kept with the sources (tests/fuzz/seeds/<target>) are read, never
    # written: what the run finds goes into the build's corpus.
    seeds=()
    [ -d "$root/tests/fuzz/seeds/$target" ] && seeds+=("$root/tests/fuzz/seeds/$target")
    echo "fuzz: $target for ${seconds}s"
    "$dir/bin/$target" "$corpus" "${seeds[@]}" -max_total_time="$seconds" -rss_limit_mb=2048 -timeout=10 \
        -print_final_stats=0 2>"$dir/$target.log" || { tail -50 "$dir/$target.log"; exit 1; }
done
echo "fuzz: all targets ran clean"
