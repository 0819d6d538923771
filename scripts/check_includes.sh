#!/usr/bin/env bash
# Compiles every source file of a unity build on its own, front end only
# (-fsyntax-only): in a batch, the includes of the files before a file can
# hide one it forgot, and this check finds it (the first of a batch follows
# nothing, so the build has checked it). Each file gets the flags of its
# batch from the build's compile_commands.json.
# Usage: scripts/check_includes.sh [BUILD_DIR [FOLDER...]]
#   BUILD_DIR: default build/; configured, with the unity builds on.
#   FOLDER: only the sources under these folders of the repository (engine game ...).
# Exit status: 0 every file compiles alone, 1 some file does not.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
dir="$(cd "${1:-$root/build}" && pwd)"
[ $# -gt 0 ] && shift
folders=("$@")
db="$dir/compile_commands.json"
[ -f "$db" ] || { echo "check_includes: no $db (configure the build first)" >&2; exit 2; }
source_root="$(sed -n 's/^CMAKE_HOME_DIRECTORY:INTERNAL=//p' "$dir/CMakeCache.txt")"

# One line per batch: its command without output and input, then the batch file.
jobs="$(mktemp)"
trap 'rm -f "$jobs"' EXIT
awk '
    /"command": / { line = $0; sub(/^[^:]*: "/, "", line); sub(/",?$/, "", line); command = line }
    /"file": ".*\/Unity\/unity_[0-9]+_cxx\.cxx"/ {
        file = $0; sub(/^[^:]*: "/, "", file); sub(/",?$/, "", file)
        # JSON escapes: \\ is one backslash, \" one quote.
        gsub(/\\\\/, "\001", command); gsub(/\\"/, "\"", command); gsub(/\001/, "\\", command)
        sub(/ -o [^ ]+/, "", command); sub(/ -c [^ ]+$/, "", command)
        sub(/^[^ ]*ccache /, "", command)
        print command "\t" file
    }' "$db" |
while IFS=$'\t' read -r command batch; do
    # The batch names its sources as #include "<absolute path>". Its first
    # source follows nothing in the batch: the build compiled it on its own.
    sed -n 's/^#include "\(.*\)"$/\1/p' "$batch" | tail -n +2 | while read -r source; do
        if [ ${#folders[@]} -gt 0 ]; then
            wanted=0
            for folder in "${folders[@]}"; do
                case "$source" in "$source_root/$folder"/*) wanted=1 ;; esac
            done
            [ "$wanted" -eq 1 ] || continue
        fi
        printf '%s\t%s\n' "$command" "$source"
    done
done >"$jobs"

count="$(wc -l <"$jobs")"
[ "$count" -gt 0 ] || { echo "check_includes: no unity batches in $db" >&2; exit 2; }
echo "check_includes: $count files, each on its own"
export dir
if tr '\n' '\0' <"$jobs" | xargs -0 -P "${GAME_BUILD_JOBS:-$(nproc)}" -n 1 bash -c '
    command="${1%%$'"'"'\t'"'"'*}"; source="${1#*$'"'"'\t'"'"'}"
    cd "$dir" && eval "$command -fsyntax-only -c \"\$source\"" ||
        { echo "check_includes: $source does not compile on its own" >&2; exit 1; }
' _; then
    echo "check_includes: every file compiles on its own"
else
    exit 1
fi
