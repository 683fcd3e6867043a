#!/usr/bin/env bash
# Runs ctest in a build folder with private CUPS servers (see start-cups.sh),
# an offscreen Qt and a private home so that no test touches the user's own
# settings or printers.
set -euo pipefail
build=${1:-build}
here=$(cd "$(dirname "$0")" && pwd)

scratch=$(mktemp -d)
chmod 755 "$scratch"
xvfb_pid=""
trap '[[ -n "$xvfb_pid" ]] && kill "$xvfb_pid" 2>/dev/null; "$here/stop-cups.sh" "$scratch/cups"; rm -rf "$scratch"' EXIT
cups_env=$("$here/start-cups.sh" "$scratch/cups")  # stops here when a server does not come up
eval "$cups_env"
export XDG_CONFIG_HOME="$scratch/config" XDG_DATA_HOME="$scratch/data" XDG_RUNTIME_DIR="$scratch/run"
mkdir -p "$XDG_RUNTIME_DIR" && chmod 700 "$XDG_RUNTIME_DIR"
# A private X server for the films, which Ruffle draws in a web view; the
# server picks a free display number and writes it to the given descriptor.
Xvfb -displayfd 9 -screen 0 1280x800x24 -nolisten tcp 9>"$scratch/display" >/dev/null 2>&1 &
xvfb_pid=$!
for _ in $(seq 100); do [[ -s "$scratch/display" ]] && break; sleep 0.1; done
[[ -s "$scratch/display" ]] || { echo "Xvfb did not start" >&2; exit 1; }
export DISPLAY=":$(head -n1 "$scratch/display")"
export QT_QPA_PLATFORM=offscreen TOBRINA_EXPECT_PRINTER=1
# Clips play silently: no sound server, no GStreamer sound device or sink.
export PULSE_SERVER=unix:/nonexistent/tobrina-no-sound
# No session bus: left unset, D-Bus would fork a launcher from inside a test
# process, and a fork of a threaded process under the sanitizers can hang on
# the allocator's lock for good. Nothing here needs the user's desktop bus.
export DBUS_SESSION_BUS_ADDRESS=unix:path=/nonexistent/tobrina-no-session-bus
export GST_PLUGIN_FEATURE_RANK=alsadeviceprovider:NONE,pulsedeviceprovider:NONE,pipewiredeviceprovider:NONE,alsasink:NONE,pulsesink:NONE,pipewiresink:NONE,jackaudiosink:NONE,osssink:NONE,oss4sink:NONE
# The sanitizer's record of the thread-local blocks of libraries loaded at run
# time (GStreamer's plugins) can hold a stray address here, and the leak
# checker then dies scanning it at exit; those blocks go unrecorded.
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1:intercept_tls_get_addr=0}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
export LSAN_OPTIONS=${LSAN_OPTIONS:-suppressions=$here/lsan.supp}
ctest --test-dir "$build" --output-on-failure -j "$(nproc)" "${@:2}"  # more ctest options, e.g. -R NAME
