#!/usr/bin/env bash
# Measures the frame times of each screen of the play-through in the real game
# and prints one table. Builds nothing: it runs build/bin/game with
# build/tools/frame_times/libframe_times.so preloaded (the game is unchanged),
# each screen in a fresh game with its own per-user folder, under its own Xvfb
# at 1024x768, with Xvfb and the game pinned to the cores given and llvmpipe
# drawing with one thread a core.
#
# Usage: scripts/measure_screens.sh CORES [SECONDS]
#   CORES    the cores, as taskset -c takes them: 0-1, 2,3 ...
#   SECONDS  how long each screen is held and measured (default 10; the
#            movie screen twice as long, so its periodic frames show)
# Environment:
#   MEASURE_DISPLAY  the X display to start (default :77; it must be free)
#   MEASURE_KEEP     a folder to keep the raw frame files, the logs and a
#                    picture of each screen (as measured) in
#
# The table: each screen's frames, median, 99th percentile and longest frame
# on the wall clock (ms), and the main thread's median and longest CPU time
# per frame (ms, which a loaded machine does not stretch). Below it the
# location switch (a click on the hall's doorway to the study: its longest
# frames) and the movie screen's longest frames with their times.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"

if [ $# -lt 1 ]; then
    sed -n '9,16p' "$0" | sed 's/^# \{0,1\}//'
    exit 2
fi
cores="$1"
hold="${2:-10}"
display="${MEASURE_DISPLAY:-:77}"
bin="$root/build/bin"
preload="$root/build/tools/frame_times/libframe_times.so"
for needed in "$bin/game" "$preload"; do
    if [ ! -e "$needed" ]; then
        echo "measure_screens: $needed is missing: build first (scripts/build.sh)" >&2
        exit 1
    fi
done
for tool in Xvfb xdotool taskset awk; do
    command -v "$tool" >/dev/null || { echo "measure_screens: $tool is not installed" >&2; exit 1; }
done

# One llvmpipe thread a core: the number of cores in the list.
threads=0
IFS=',' read -ra parts <<<"$cores"
for part in "${parts[@]}"; do
    if [[ "$part" == *-* ]]; then
        threads=$((threads + ${part#*-} - ${part%-*} + 1))
    else
        threads=$((threads + 1))
    fi
done

work="${MEASURE_KEEP:-$(mktemp -d)}"
mkdir -p "$work"
xvfb_pid=""
game_pid=""
cleanup() {
    [ -n "$game_pid" ] && kill "$game_pid" 2>/dev/null && wait "$game_pid" 2>/dev/null
    [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null && wait "$xvfb_pid" 2>/dev/null
    [ -z "${MEASURE_KEEP:-}" ] && rm -rf "$work"
    return 0
}
trap cleanup EXIT

taskset -c "$cores" Xvfb "$display" -screen 0 1024x768x24 -nolisten tcp >"$work/xvfb.log" 2>&1 &
xvfb_pid=$!
export DISPLAY="$display"
for _ in $(seq 100); do
    xdotool getmouselocation >/dev/null 2>&1 && break
    sleep 0.1
done
# An X server already on that display would be measured instead of ours.
if ! kill -0 "$xvfb_pid" 2>/dev/null || ! xdotool getmouselocation >/dev/null 2>&1; then
    xvfb_pid=""
    echo "measure_screens: Xvfb $display did not start (is the display in use? set MEASURE_DISPLAY)" >&2
    exit 1
fi

now() { date +%s%N; }

# start_game NAME ARGS...: a fresh game with its own user folder.
start_game() {
    local name="$1"
    shift
    local user="$work/$name.user"
    rm -rf "$user"
    mkdir -p "$user/data" "$user/config" "$user/run"
    chmod 700 "$user/run"
    log="$user/data/KorvellEntertainment/Tessary's games/Quenwick_Ossivane_VX/Quenwick_Ossivane_VX_0.txt"
    frames="$work/$name.frames"
    xdotool mousemove 940 120
    (cd "$bin" && exec env HOME="$user" XDG_DATA_HOME="$user/data" XDG_CONFIG_HOME="$user/config" \
        XDG_RUNTIME_DIR="$user/run" GAME_LOG_QUIET=1 SDL_VIDEODRIVER=x11 ALSOFT_DRIVERS=null \
        LP_NUM_THREADS="$threads" FRAME_TIMES_OUT="$frames" LD_PRELOAD="$preload" \
        taskset -c "$cores" ./game "$@" >"$work/$name.out" 2>&1) &
    game_pid=$!
}

stop_game() {
    kill "$game_pid" 2>/dev/null || true
    wait "$game_pid" 2>/dev/null || true
    game_pid=""
}

# wait_log TEXT: until the game's log holds TEXT (at most 60 s).
wait_log() {
    for _ in $(seq 600); do
        grep -qF "$1" "$log" 2>/dev/null && return 0
        sleep 0.1
    done
    echo "measure_screens: the game never logged \"$1\" (log: $log)" >&2
    return 1
}

# A click held for a tenth of a second (a press and release in one frame can be lost).
click() {
    xdotool mousemove "$1" "$2"
    sleep 0.2
    xdotool mousedown 1
    sleep 0.1
    xdotool mouseup 1
    sleep 0.2
}

results="$work/results"
: >"$results"
# measure NAME SECONDS: holds the screen shown now and notes its window.
measure() {
    sleep 2
    local start
    start=$(now)
    sleep "$2"
    echo "$1 $frames $start $(now)" >>"$results"
    # With the raw files kept, a picture of each screen shows what was measured.
    if [ -n "${MEASURE_KEEP:-}" ] && [ -x /usr/bin/convert ] && command -v xwd >/dev/null; then
        xwd -root -silent | /usr/bin/convert xwd:- "$work/$1.png"
    fi
}

# The frames whose present lies in (start, end]: "wall_ms cpu_ms present_ns".
frames_between() {
    awk -v start="$2" -v end="$3" '
        NR > 1 && $1 > start && $1 <= end {
            printf "%.3f %.3f %s\n", ($1 - wall) / 1e6, ($2 - cpu) / 1e6, $1
        }
        { wall = $1; cpu = $2 }' "$1"
}

# ORDER COLUMN on "wall_ms cpu_ms ..." lines: count, median, p99, longest of that column.
column_stats() {
    sort -k"$1,$1" -n | awk -v c="$1" '
        NF { v[++n] = $c }
        END {
            if (n == 0) { print "0 - - -"; exit }
            p99 = int(n * 0.99 + 0.999999); if (p99 > n) p99 = n
            printf "%d %.1f %.1f %.1f\n", n, v[int((n + 1) / 2)], v[p99], v[n]
        }'
}

# One table row from the frame lines on stdin.
stats() {
    local lines count median p99 longest cpuMedian cpuLongest
    lines=$(cat)
    read -r count median p99 longest <<<"$(column_stats 1 <<<"$lines")"
    read -r _ cpuMedian _ cpuLongest <<<"$(column_stats 2 <<<"$lines")"
    printf "%8s %10s %10s %10s %10s %10s\n" "$count" "$median" "$p99" "$longest" "$cpuMedian" "$cpuLongest"
}

echo "measure_screens: cores $cores (llvmpipe threads $threads), display $display, $hold s a screen" >&2

# The main menu as a player's first run reaches it: the logos are clicked
# through, the intro plays out, a first player's name is taken as offered.
start_game main_menu
wait_log "App activated"
for _ in $(seq 120); do
    grep -qF "cPreloader: loading finished" "$log" 2>/dev/null && break
    click 940 120
done
wait_log "cPreloader: loading finished"
for _ in $(seq 20); do
    click 940 120
done
click 432 483
measure main_menu "$hold"
stop_game

# The hall, and the switch through its doorway into the study.
start_game hall -location hall
wait_log "location hall shown"
measure hall "$hold"
switch_start=$(now)
click 985 400
wait_log "location study shown"
sleep 2
switch_frames="$frames"
switch_end=$(now)
stop_game

# The study's bookshelf: the hidden-object close-up.
start_game hidden_object -location study
wait_log "location study shown"
sleep 1
click 840 300
measure hidden_object "$hold"
stop_game

# The study's conversation: the keeper's portrait speaks.
start_game conversation -location study
wait_log "location study shown"
sleep 1
click 140 190
measure conversation "$hold"
stop_game

# A puzzle close-up: the study desk's code lock.
start_game puzzle_close_up -location study
wait_log "location study shown"
sleep 1
click 566 636
measure puzzle_close_up "$hold"
stop_game

# The diary, opened from the panel's book.
start_game diary -location hall
wait_log "location hall shown"
sleep 1
xdotool mousemove 900 760
sleep 1
click 972 682
measure diary "$hold"
stop_game

# A mini-game: the bells.
start_game minigame -minigame l2_2_minigame_bell
wait_log "App activated"
measure minigame "$hold"
stop_game

# The movie screen: the intro with its sound and subtitles.
start_game movie -form movie -play appear
wait_log "App activated"
measure movie "$((hold * 2))"
movie_frames="$frames"
movie_start=$(awk '$1 == "movie" { print $3 }' "$results")
movie_end=$(awk '$1 == "movie" { print $4 }' "$results")
stop_game

# The chapter's end with the current player's numbers.
start_game chapter_end -form chapter_end
wait_log "App activated"
measure chapter_end "$hold"
stop_game

printf "%-16s %8s %10s %10s %10s %10s %10s\n" screen frames "median ms" "p99 ms" "max ms" "cpu med" "cpu max"
while read -r name file start end; do
    printf "%-16s " "$name"
    frames_between "$file" "$start" "$end" | stats
done <"$results"

echo
# longest COLUMN COUNT: the frames on stdin with the largest value in COLUMN
# (1 wall, 2 main-thread cpu): "wall ms, cpu ms, at s" from the mark START.
longest() {
    sort -k"$1,$1" -n -r | head -"$2" |
        awk -v start="$3" '{ printf "  %8.1f %8.1f %8.2f\n", $1, $2, ($3 - start) / 1e9 }'
}

echo "location switch (a click on the hall's doorway to the study): wall ms, main-thread cpu ms, at s"
echo " the longest on the wall clock"
frames_between "$switch_frames" "$switch_start" "$switch_end" | longest 1 3 "$switch_start"
echo " the longest in main-thread cpu"
frames_between "$switch_frames" "$switch_start" "$switch_end" | longest 2 3 "$switch_start"
echo "movie screen: wall ms, main-thread cpu ms, at s"
echo " the longest on the wall clock"
frames_between "$movie_frames" "$movie_start" "$movie_end" | longest 1 5 "$movie_start"
echo " the longest in main-thread cpu"
frames_between "$movie_frames" "$movie_start" "$movie_end" | longest 2 5 "$movie_start"
