#!/usr/bin/env bash
# The installed game runs from anywhere: `cmake --install` into a fresh prefix, then the installed
# executable, started from another folder with no checkout in reach, reaches the start screen
# headless and in a window (under Xvfb).
#   tests/install/installed_game_test.sh BUILD_DIR
set -euo pipefail
build=$1
# Under the sanitizers, what the system's display libraries keep past exit is not ours.
export LSAN_OPTIONS="${LSAN_OPTIONS:+$LSAN_OPTIONS:}suppressions=$(cd "$(dirname "$0")/../.." && pwd)/engine/testing/display-libraries.lsan"
work=$(mktemp -d /tmp/trelix-install-XXXXXX)
trap 'rm -rf "$work"' EXIT
cmake --install "$build" --prefix "$work/prefix" >/dev/null
# Moved after the install: nothing in the tree may point back to where it was installed.
mv "$work/prefix" "$work/moved"
game="$work/moved/bin/trelix"
mkdir "$work/elsewhere"
cd "$work/elsewhere"

reaches_start() { # label, command...
    local label=$1
    shift
    if ! "$@" --prefs "$work/prefs-$label" --seconds 12 >"$work/$label.log" 2>&1; then
        echo "$label: the installed game failed:"
        cat "$work/$label.log"
        exit 1
    fi
    if ! grep -q "TRELIX_SCENE_FLOW start" "$work/$label.log"; then
        echo "$label: the installed game never reached the start screen:"
        cat "$work/$label.log"
        exit 1
    fi
    echo "$label: reached the start screen"
}

SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy reaches_start headless "$game" --headless
if ! command -v xvfb-run >/dev/null; then
    echo "xvfb-run is not installed (scripts/setup installs xvfb)"
    exit 1
fi
SDL_AUDIODRIVER=dummy reaches_start window xvfb-run -a -s "-screen 0 1024x1400x24" \
    env SDL_VIDEODRIVER=x11 "$game"
