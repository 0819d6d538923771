#!/usr/bin/env bash
# Sets up, builds and runs every test. Usage: scripts/test.sh [--sanitize | --tsan]
# (--tsan: only the threaded libraries' tests, under ThreadSanitizer)
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"

bash "$root/scripts/setup.sh"
bash "$root/scripts/build.sh" "$@"
dir="$root/build"
[ "${1:-}" = "--sanitize" ] && dir="$root/build-asan"
if [ "${1:-}" = "--tsan" ]; then
    dir="$root/build-tsan"
    # A race fails its test at once; suppressions cover third-party code only.
    export TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1 suppressions=$root/scripts/tsan.supp"
    # Sound tests that do not ask for the loopback device get the null one.
    export ALSOFT_DRIVERS=null
fi

export GAME_LOG_QUIET=1
ctest --test-dir "$dir" --output-on-failure -j"$(nproc)"
