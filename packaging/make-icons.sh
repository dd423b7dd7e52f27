#!/usr/bin/env bash
# Renders the application icon's PNG sizes from its SVG (needs rsvg-convert, Debian's
# librsvg2-bin). The PNGs are kept in the repository, so building needs no SVG renderer;
# rerun this after changing the SVG.
set -euo pipefail
cd "$(dirname "$0")/icons"
for size in 16 24 32 48 64 128 256 512; do
  rsvg-convert -w "$size" -h "$size" org.wobbleway.Wobbleway.svg -o "org.wobbleway.Wobbleway-$size.png"
done
