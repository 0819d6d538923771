#!/usr/bin/env bash
# The layer check on small planted trees read against the real table: a tree with wrong
# includes, outside headers and kept calls in the wrong folders must fail with exactly one
# "file:line:" finding per planted fault, and nothing for the same words in comments, string
# literals and allowed folders; the same tree without its faults must pass.
# Usage: CheckLayersTest.sh <check_layers.sh> <LayerOrder.txt>
set -uo pipefail

check="${1:?the check script}"
table="${2:?the layer table}"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
failures=0

fail() {
    echo "FAIL: $*"
    failures=$((failures + 1))
}

# plant <tree> <file> <line>...: writes the file, one argument per line.
plant() {
    local tree="$1" file="$2"
    shift 2
    mkdir -p "$(dirname "$tree/$file")"
    printf '%s\n' "$@" >"$tree/$file"
}

# Faults and look-alikes side by side; every line that must be found ends in "// FAULT".
bad="$work/bad"
plant "$bad" core/NumberText.cpp \
    '#include "core/NumberText.h"' \
    '#include <clocale>' \
    'int Lenient(const char* text) { return atoi(text); }' \
    'int Roll() { return rand() % 6; }'
plant "$bad" engine/sound/Player.cpp \
    '#include "engine/sound/Player.h"' \
    '#include "game/main/Game.h"  // FAULT' \
    '#include <AL/al.h>  // FAULT' \
    '// atoi(text) and rand() in a comment' \
    'const char* kText = "setlocale(LC_ALL, \"\") and atof(x)";' \
    'int v = /* rand() */ std::stoi(text);  // FAULT' \
    'int r = rand();  // FAULT' \
    'int m = generator.rand() + my_atoi(text) + ParseAtof(text);' \
    '#include "Player.h"' \
    '#include "platform/audio/SoundImpl.h"' \
    '#include "engine/resources/Config.h"'
plant "$bad" engine/sound/Comment.h \
    '#pragma once' \
    '/* Old notes:' \
    '#include "game/main/Game.h"' \
    '   atof(text) */' \
    'constexpr const char* kRaw = R"x(' \
    '#include <SDL.h> atoi( " )x";' \
    'void Locale() { setlocale(LC_ALL, ""); }  // FAULT'
plant "$bad" platform/window/Window.cpp \
    '#include <SDL.h>' \
    '#include "engine/resources/Config.h"  // FAULT' \
    '#include "core/Log.h"' \
    '#include <epoxy/gl.h>  // FAULT'
plant "$bad" game/state/Profile.cpp \
    '#include "game/script/Command.h"  // FAULT' \
    '#include "engine/scene/GameObject.h"' \
    '#include "platform/window/PlatformWindow.h"'
plant "$bad" game/puzzles/Door.cpp \
    '#include "game/minigames/MiniGame.h"  // FAULT' \
    '#include "game/panel/HintButton.h"  // FAULT' \
    '#include "game/logic/HintRole.h"'
plant "$bad" game/nowhere/Lost.cpp \
    '#include "core/Log.h"  // FAULT: no row'
plant "$bad" tests/engine/sound/PlayerTest.cpp \
    '#include <AL/al.h>  // FAULT' \
    '#include "game/main/Game.h"' \
    'double x = atof("1.5");  // FAULT'
plant "$bad" tests/core/NumberTextTest.cpp \
    'double x = atof("1.5");'
plant "$bad" tests/platform/audio/VoiceTest.cpp \
    '#include <AL/alc.h>'

# The expected findings: every "// FAULT" line, as file:line.
expected="$(cd "$bad" && grep -rn 'FAULT' . | sed -E 's|^\./||; s|^([^:]+:[0-9]+):.*|\1|' | LC_ALL=C sort)"

out="$(bash "$check" --table "$table" "$bad" 2>&1)"
status=$?
[ "$status" -eq 1 ] || fail "planted faults: exit status $status, expected 1"
found="$(printf '%s\n' "$out" | grep -E '^[^ :]+:[0-9]+: ' | sed -E 's|^([^:]+:[0-9]+):.*|\1|' | LC_ALL=C sort)"
if [ "$found" != "$expected" ]; then
    fail "planted faults: findings differ"
    diff <(printf '%s\n' "$expected") <(printf '%s\n' "$found") | sed 's/^/    /'
fi
# The messages say what is wrong in words a reader can act on.
for message in \
    'engine/sound/Player.cpp:2: includes "game/main/Game.h": engine/sound may not include game/main' \
    'engine/sound/Player.cpp:3: includes <AL/al.h>: al headers are kept to' \
    'engine/sound/Player.cpp:6: calls std::sto*: only core' \
    'game/nowhere/Lost.cpp:1: no row for this' \
    'game/puzzles/Door.cpp:1: includes "game/minigames/MiniGame.h": game/puzzles may not include game/minigames' \
    'game/puzzles/Door.cpp:2: includes "game/panel/HintButton.h": game/puzzles may not include game/panel'; do
    grep -qF "$message" <<<"$out" || fail "no finding reads: $message"
done
grep -q '^layer check: 13 problem(s) in 7 of 10 files' <<<"$out" || fail "summary line: $(tail -n 1 <<<"$out")"

# The same tree with its faulty lines taken out passes.
good="$work/good"
cp -r "$bad" "$good"
rm -rf "$good/game/nowhere"
find "$good" -type f -exec sed -i '/FAULT/d' {} +
out="$(bash "$check" --table "$table" "$good" 2>&1)"
status=$?
[ "$status" -eq 0 ] || fail "tree without faults: exit status $status, expected 0: $out"

# A table naming an outside group it never declared is refused, not read loosely.
printf 'layer core - | sdl\n' >"$work/broken.txt"
out="$(bash "$check" --table "$work/broken.txt" "$good" 2>&1)"
status=$?
[ "$status" -eq 2 ] || fail "undeclared group: exit status $status, expected 2"
grep -q 'unknown outside group sdl' <<<"$out" || fail "undeclared group: $out"

if [ "$failures" -gt 0 ]; then
    echo "$failures check(s) failed"
    exit 1
fi
echo "layer check test: all cases behave"
