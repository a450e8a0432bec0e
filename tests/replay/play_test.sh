#!/usr/bin/env bash
# ./play as a newcomer meets it, on a copy of the repository's scripts whose build tools and
# runner are stand-ins that only note how they were called: help and mistakes are answered
# before anything is installed or built, and the runner starts in the caller's folder with the
# options as given.  Usage: play_test.sh SOURCE_DIR
set -euo pipefail
source_dir=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

root=$work/repository
mkdir -p "$root/tools" "$root/app" "$root/build/release/bin" "$work/tools" "$work/caller"
cp "$source_dir/play" "$root/play"
cp "$source_dir/tools/setup.sh" "$root/tools/setup.sh"
cp "$source_dir/app/usage.txt" "$root/app/usage.txt"
calls=$work/calls
for tool in cmake apt-get sudo; do
    printf '#!/bin/sh\necho "%s in $PWD: $*" >> "%s"\n' "$tool" "$calls" > "$work/tools/$tool"
done
# Every package counts as installed.
printf '#!/bin/sh\necho "install ok installed"\n' > "$work/tools/dpkg-query"
printf '#!/bin/sh\necho "runner in $PWD: $*"\n' > "$root/build/release/bin/brisquel"
chmod +x "$work/tools/"* "$root/build/release/bin/brisquel"
export PATH="$work/tools:$PATH"

failures=0
# check NAME EXPECTED_STATUS OUTPUT_FRAGMENT BUILDS(yes|no) -- command...
check() {
    local name=$1 expected=$2 fragment=$3 builds=$4
    shift 5
    rm -f "$calls"
    local status=0
    output=$(cd "$work/caller" && "$@" 2>&1) || status=$?
    local problems=()
    [ "$status" = "$expected" ] || problems+=("exit status $status, expected $expected")
    [[ "$output" == *"$fragment"* ]] || problems+=("no \"$fragment\" in its output")
    if [ "$builds" = no ] && [ -s "$calls" ]; then problems+=("it built: $(cat "$calls")"); fi
    if [ "$builds" = yes ] && ! grep -q "cmake in $root: --build --preset release" "$calls" 2>/dev/null; then
        problems+=("it did not build the release preset in the repository")
    fi
    if [ ${#problems[@]} -gt 0 ]; then
        failures=$((failures + 1))
        echo "FAILED $name: ${problems[*]}"
        echo "$output" | sed 's/^/    /'
    else
        echo "ok $name"
    fi
}

check "help" 0 "usage: brisquel [--headless]" no -- "$root/play" --help
check "help among other options" 0 "usage: brisquel" no -- "$root/play" --stats -h
check "an unknown option" 2 "play: unknown option --fast" no -- "$root/play" --headless --fast
check "a replay without its file" 2 "play: --replay needs a FILE" no -- "$root/play" --replay
check "headless without a script" 2 "play: --headless needs --replay FILE" no -- "$root/play" --headless
check "a window without a display" 1 "play: no display to open a window on" no -- \
    env -u DISPLAY -u WAYLAND_DISPLAY "$root/play"
check "a replay from the caller's folder" 0 "runner in $work/caller: --headless --replay my.txt" yes -- \
    "$root/play" --headless --replay my.txt
check "a window with a display" 0 "runner in $work/caller: --stats" yes -- \
    env DISPLAY=:99 "$root/play" --stats

[ "$failures" = 0 ]
