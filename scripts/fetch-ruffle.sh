#!/usr/bin/env bash
# Fetches Ruffle, the Flash player compiled to WebAssembly, from the npm
# registry into third_party/ruffle (or the folder given), at the pinned
# version, and checks the tarball against the registry's published integrity.
# The build copies its files beside the reader.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
dest=${1:-$here/../third_party/ruffle}
package=@ruffle-rs/ruffle
version=0.6.0
integrity=sha512-P2X1zDENBoiLt2ZjPcsUzaDxoR7fVF2e1U/bi7hbIAQEjkykxljSoG8AgbywHvlVVzL9Y5tIZMRqDwIm31jgPA==

if [[ -f "$dest/ruffle.js" && -f "$dest/.integrity" && $(cat "$dest/.integrity") == "$integrity" ]]; then
  exit 0
fi
command -v npm >/dev/null || { echo "npm is missing: run scripts/install-deps.sh" >&2; exit 1; }

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
tarball=$(cd "$scratch" && npm pack --silent "$package@$version")
actual="sha512-$(openssl dgst -sha512 -binary "$scratch/$tarball" | base64 -w0)"
if [[ "$actual" != "$integrity" ]]; then
  echo "Ruffle $version: the tarball's checksum $actual is not the published $integrity" >&2
  exit 1
fi
tar -xzf "$scratch/$tarball" -C "$scratch"
rm -rf "$dest"
mkdir -p "$dest"
# The source maps are for debugging Ruffle itself.
find "$scratch/package" -maxdepth 1 -type f ! -name '*.map' -exec cp {} "$dest/" \;
echo "$integrity" >"$dest/.integrity"
echo "Ruffle $version is in $dest"
