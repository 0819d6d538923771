#!/usr/bin/env bash
# What a clean build costs: clones the committed tree into a temporary folder,
# builds each configuration there from nothing (no compiler cache) and prints
# its wall time and the CPU time of the build and every compiler it ran.
# Usage: scripts/build_cost.sh [-j N] [default|sanitize|tsan ...]   (default: all three)
# The numbers are a measure to compare changes by, not a test: nothing fails on them.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"

jobs="$(nproc)"
case "${1:-}" in
-j) jobs="$2"; shift 2 ;;
-j*) jobs="${1#-j}"; shift ;;
esac
configs=("$@")
[ ${#configs[@]} -eq 0 ] && configs=(default sanitize tsan)

bash "$root/scripts/setup.sh"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
git clone -q "$root" "$work/tree"
echo "build cost of $(git -C "$root" rev-parse --short HEAD) on $(nproc) cores, $jobs jobs:"
printf '%-10s %10s %10s %12s\n' config "wall s" "CPU s" "CPU minutes"
export CCACHE_DISABLE=1
total=0
for config in "${configs[@]}"; do
    case "$config" in
    default) flag=() ;;
    sanitize | tsan) flag=("--$config") ;;
    *) echo "build_cost: unknown configuration $config" >&2; exit 2 ;;
    esac
    log="$work/$config.log"
    TIMEFORMAT='%R %U %S'
    status=0
    { time (cd "$work/tree" && GAME_BUILD_JOBS="$jobs" bash scripts/build.sh "${flag[@]}" >"$log" 2>&1); } \
        2>"$work/time" || status=$?
    if [ "$status" -ne 0 ]; then
        tail -30 "$log"
        echo "build_cost: the $config build failed" >&2
        exit 1
    fi
    read -r wall user sys <"$work/time"
    cpu="$(awk -v u="$user" -v s="$sys" 'BEGIN { print u + s }')"
    total="$(awk -v t="$total" -v c="$cpu" 'BEGIN { print t + c }')"
    awk -v n="$config" -v w="$wall" -v c="$cpu" 'BEGIN { printf "%-10s %10.0f %10.0f %12.1f\n", n, w, c, c / 60 }'
done
awk -v t="$total" 'BEGIN { printf "%-10s %10s %10.0f %12.1f\n", "all", "", t, t / 60 }'
