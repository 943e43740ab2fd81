#!/usr/bin/env bash
# Draws the page's application icons (src/assets/<slug>.png, 128x128 with transparency) from their vector
# sources in tools/app-icons/<slug>.svg. The sources stay out of src/ so only the PNGs are served.
# Needs the Debian package librsvg2-bin (rsvg-convert). The outputs are committed; run this again whenever
# a source changes.
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
sources="$root/tools/app-icons"
out="$root/src/assets"
slugs=(ivra tabix morva kezzo rufto qd pomra wendal)

command -v rsvg-convert >/dev/null || { echo "make-app-icons: 'rsvg-convert' is missing; run tools/install-deps.sh" >&2; exit 1; }

mkdir -p "$out"
for slug in "${slugs[@]}"; do
  source="$sources/$slug.svg"
  [ -f "$source" ] || { echo "make-app-icons: $source is missing" >&2; exit 1; }
  rsvg-convert --width 128 --height 128 --format png --output "$out/$slug.png" "$source"
done

echo "make-app-icons: wrote ${#slugs[@]} icons into $out"
