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
# One target a core at a time. A target that fails leaves a mark beside its
# log; once all have run, each failed one's log is printed and the run fails.
run_target() {
    local target="$1" corpus="$dir/corpus/$1"
    mkdir -p "$corpus"
    # Seeds kept with the sources (tests/fuzz/seeds/<target>) are read, never
    # written: what the run finds goes into the build's corpus.
    local seeds=()
    [ -d "$root/tests/fuzz/seeds/$target" ] && seeds+=("$root/tests/fuzz/seeds/$target")
    echo "fuzz: $target for ${seconds}s"
    "$dir/bin/$target" "$corpus" "${seeds[@]}" -max_total_time="$seconds" -rss_limit_mb=2048 -timeout=10 \
        -print_final_stats=0 2>"$dir/$target.log" || touch "$dir/$target.failed"
}
for target in "${targets[@]}"; do
    rm -f "$dir/$target.failed"
    while [ "$(jobs -rp | wc -l)" -ge "$(nproc)" ]; do
        wait -n || true
    done
    run_target "$target" &
done
wait
failed=0
for target in "${targets[@]}"; do
    if [ -e "$dir/$target.failed" ]; then
        echo "fuzz: $target failed:"
        tail -50 "$dir/$target.log"
        failed=1
    fi
done
[ "$failed" -eq 0 ] || exit 1
echo "fuzz: all targets ran clean"
