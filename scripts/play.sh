#!/usr/bin/env bash
# Sets up, builds and starts the game on the demo data. Extra arguments go to the game;
# without any it opens the first screen, the main menu ("-form mainmenu -play appear").
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"

bash "$root/scripts/setup.sh"
bash "$root/scripts/build.sh"
cd "$root/build/bin"
if [ "$#" -eq 0 ]; then
    set -- -form mainmenu -play appear
fi
exec ./game "$@"
