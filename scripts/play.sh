#!/usr/bin/env bash
# Sets up, builds and starts the game on the demo data. Extra arguments go to the game.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"

bash "$root/scripts/setup.sh"
bash "$root/scripts/build.sh"
cd "$root/build/bin"
exec ./game "$@"
