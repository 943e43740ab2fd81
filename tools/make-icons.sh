#!/usr/bin/env bash
# Draws the Hub's bundle icons (PNG sizes, Windows .ico, macOS .icns) from src/logo.svg into hub/icons/.
# Needs the Debian packages: librsvg2-bin (rsvg-convert), imagemagick (convert), python3.
# The outputs are committed; run this again whenever the logo changes.
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
logo="$root/src/logo.svg"
out="$root/hub/icons"

for tool in rsvg-convert convert python3; do
  command -v "$tool" >/dev/null || { echo "make-icons: '$tool' is missing; run tools/install-deps.sh" >&2; exit 1; }
done

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
mkdir -p "$out"

# Every size is rasterised straight from the vector, so small icons stay crisp instead of being scaled down.
render() {
  local size=$1 dest=$2
  rsvg-convert --width "$size" --height "$size" --keep-aspect-ratio --format png --output "$dest" "$logo"
}

for size in 16 24 32 48 64 128 256 512; do
  render "$size" "$work/$size.png"
done

for size in 32 64 128 256 512; do
  cp "$work/$size.png" "$out/icon-${size}x${size}.png"
done

ico_sizes=(16 24 32 48 64 256)
ico_inputs=()
for size in "${ico_sizes[@]}"; do ico_inputs+=("$work/$size.png"); done
convert "${ico_inputs[@]}" "$out/icon.ico"

# ImageMagick cannot write .icns, so the container is packed here: 'icns', total length, then one
# (type, length including its 8-byte header, PNG data) entry per size, all lengths big-endian.
python3 - "$work" "$out/icon.icns" <<'PY'
import struct, sys
work, dest = sys.argv[1], sys.argv[2]
entries = [(b"icp4", 16), (b"icp5", 32), (b"icp6", 64), (b"ic07", 128), (b"ic08", 256), (b"ic09", 512)]
body = b""
for kind, size in entries:
    with open(f"{work}/{size}.png", "rb") as f:
        png = f.read()
    body += kind + struct.pack(">I", 8 + len(png)) + png
with open(dest, "wb") as f:
    f.write(b"icns" + struct.pack(">I", 8 + len(body)) + body)
PY

echo "make-icons: wrote icon-NxN.png (32-512), icon.ico and icon.icns into $out"
