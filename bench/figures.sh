#!/usr/bin/env bash
# Takes the figures of the README's Performance section on this machine, on the release preset,
# as medians of paired, interleaved runs (the machine's noise falls on both sides of a ratio):
#   - start-up: the runner to its first splash frame and a run that quits at once, each against a
#     bare JVM running a hello class, in turns; the library's load to the first frame; and where
#     one start-up goes;
#   - a level's frame against raw SDL drawing the same quads, and ten quick hints;
#   - the screenshot share's tap, and its way to the share sheet;
#   - the play-throughs of every action: frame times, the longest frame's action, peak memory of
#     30 levels against one.
#
#   bench/figures.sh [RUNS]     RUNS: rounds and repetitions of each, 9 by default
set -euo pipefail
cd "$(dirname "$0")/.."
runs=${1:-9}
source tools/setup.sh
brisquel_install_packages
brisquel_build release >/dev/null
bin=build/release/bin
export SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy BRISQUEL_ASSET_DIR=$PWD/$bin/assets
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

echo "== start-up: $runs rounds of the runner to its first frame, the runner quitting at once, java Hello"
BRISQUEL_BENCH_START_RUNS=$runs "$bin/runner_bench" --benchmark_filter=StartToFirstSplashFrame --benchmark_color=false

echo "== where one start-up goes"
printf 'wait 0.02\nquit\n' >"$scratch/one-frame.txt"
BRISQUEL_WRITABLE_PATH=$scratch/ "$bin/brisquel" --headless --stats --replay "$scratch/one-frame.txt" 2>/dev/null |
    grep '^start-up'

echo "== frames: a level and ten quick hints against raw SDL ($runs repetitions, interleaved)"
"$bin/frame_bench" --benchmark_repetitions="$runs" --benchmark_color=false

echo "== the screenshot share: the frame of the tap, and the tap to the share sheet ($runs repetitions)"
"$bin/build_bench" --benchmark_filter=ScreenshotShare --benchmark_repetitions="$runs" --benchmark_color=false \
    --benchmark_report_aggregates_only=true

echo "== play-throughs of every action ($runs repetitions, interleaved)"
"$bin/runner_bench" --benchmark_filter=PlayThrough --benchmark_repetitions="$runs" --benchmark_color=false \
    --benchmark_enable_random_interleaving=true --benchmark_report_aggregates_only=true
# The runner's --stats lines with the script line each long frame followed.
name_the_lines() {
    while IFS= read -r line; do
        line_number=${line##* script line }
        if [[ $line == "long frame"* && $line_number -gt 0 ]]; then
            echo "$line: $(sed -n "${line_number}p" "$1")"
        else
            echo "$line"
        fi
    done
}
echo "== the longest frame after each of the script's commands, one run of the 30 levels"
script=build/release/bench/playthrough.txt
BRISQUEL_WRITABLE_PATH=$scratch/ "$bin/brisquel" --headless --stats --replay "$script" 2>/dev/null |
    grep -E '^(frame time|long frame)' | name_the_lines "$script"
echo "== the share's frame, in the play-through cut short after it"
share=$(grep -n 'settings: share a screenshot' "$script" | head -1 | cut -d: -f1)
{ head -n "$((share + 1))" "$script"; echo quit; } >"$scratch/to-the-share.txt"
BRISQUEL_WRITABLE_PATH=$scratch/ "$bin/brisquel" --headless --stats --replay "$scratch/to-the-share.txt" 2>/dev/null |
    grep -E "^long frame.* script line $share\$" | name_the_lines "$script"
