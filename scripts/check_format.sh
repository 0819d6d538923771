#!/usr/bin/env bash
# Holds the code style of .clang-format: every C++ file of ours must be as
# clang-format writes it. Usage: scripts/check_format.sh [--fix]
# (--fix rewrites the files that differ instead of failing on them)
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$root"

mapfile -t files < <(git ls-files -- '*.cpp' '*.h')
if [ "${1:-}" = "--fix" ]; then
    clang-format -i "${files[@]}"
    exit 0
fi
if ! clang-format --dry-run --Werror "${files[@]}" 2>"${TMPDIR:-/tmp}/format.$$"; then
    grep "error:" "${TMPDIR:-/tmp}/format.$$" | cut -d: -f1 | sort -u | sed 's/^/not formatted: /'
    rm -f "${TMPDIR:-/tmp}/format.$$"
    echo "check_format: run scripts/check_format.sh --fix (clang-format $(clang-format --version | grep -o '[0-9][0-9.]*' | head -1))" >&2
    exit 1
fi
rm -f "${TMPDIR:-/tmp}/format.$$"
echo "check_format: ${#files[@]} files follow .clang-format"
