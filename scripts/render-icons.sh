#!/usr/bin/env bash
# Renders the programs' icons (resources/icons/<Program>.svg) into the PNG sizes the desktop's
# icon theme and the windows use (resources/icons/png/<size>/<Program>.png). The PNGs are kept in
# the repository; run this after changing a drawing. Needs rsvg-convert (librsvg2-bin).
set -euo pipefail
cd "$(dirname "$0")/../resources/icons"
SIZES=(16 22 24 32 48 64 128 256)
for svg in *.svg; do
  name="${svg%.svg}"
  for size in "${SIZES[@]}"; do
    mkdir -p "png/$size"
    rsvg-convert -w "$size" -h "$size" -o "png/$size/$name.png" "$svg"
  done
done
echo "render-icons: $(ls ./*.svg | wc -l) icons in ${#SIZES[@]} sizes"
