#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Sets up, builds and runs every test: the whole suite in the default build, then the
# core, model, playback, Connect, Spotify, stand-in, artwork, controls, paint, shell, app model,
# now-playing, app and scene suites again under AddressSanitizer and UndefinedBehaviorSanitizer
# (all but the web player's, see docs/ARCHITECTURE.md), then the fuzz targets over their seed
# corpora (clang; a few seconds; scripts/fuzz.sh runs them for longer).
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/setup.sh

jobs=$(nproc)
# Builds from any clone share the compiler cache: paths are hashed relative to the clone.
export CCACHE_BASEDIR="$PWD" CCACHE_NOHASHDIR=true

cmake --preset default -DVELLORAN_WERROR=ON
cmake --build --preset default -j "$jobs"
# Tests that talk to the keyring or publish on D-Bus get a private session bus.
dbus-run-session -- ctest --preset default -j "$jobs"

cmake --preset asan -DVELLORAN_WERROR=ON
# The scenes' tests run offscreen; under the sanitisers they take about a minute.
sanitised=(core model playback connect spotify standin artwork controls paint shell appmodel nowplaying app
           scene_deck scene_turntable scene_browse scene_pullout scene_shelf scene_crate scene_rooms)
cmake --build --preset asan -j "$jobs" --target "${sanitised[@]/%/_tests}"
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1:halt_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
# Qt WebEngine's Chromium fails under ASan inside its own library (see docs/ARCHITECTURE.md): the
# one app test that starts it in the test's process stays out.
dbus-run-session -- ctest --preset asan -j "$jobs" -R "^($(IFS='|'; echo "${sanitised[*]}"))\." \
    -E '^app\.WindowKeys\.WhyIsThereNoSound'

cmake --preset fuzz -DVELLORAN_WERROR=ON
cmake --build --preset fuzz -j "$jobs"
ctest --preset fuzz -j "$jobs"
