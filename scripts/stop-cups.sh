#!/usr/bin/env bash
# Stops the private CUPS servers that start-cups.sh started in a scratch
# folder and removes their cups-pdf settings file.
set -uo pipefail
dir=${1:?usage: stop-cups.sh SCRATCH-FOLDER}
sudo=""
[[ $(id -u) -eq 0 ]] || sudo="sudo"
for server in "$dir/pdf" "$dir/empty"; do
  [[ -f $server/cupsd.pid ]] || continue
  pid=$(cat "$server/cupsd.pid")
  $sudo kill "$pid" 2>/dev/null
  for _ in $(seq 50); do
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.05
  done
  rm -f "$server/cupsd.pid"
done
if [[ -f $dir/instance ]]; then
  $sudo rm -f "/etc/cups/cups-pdf-$(cat "$dir/instance").conf"
fi
