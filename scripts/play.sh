#!/usr/bin/env bash
# Sets up, builds and starts the game on the demo data. Extra arguments go to the game;
# without any it starts the way a player does: the logos, the loading screen, the main menu.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"

bash "$root/scripts/setup.sh"
bash "$root/scripts/build.sh"
cd "$root/build/bin"
exec ./game "$@"
