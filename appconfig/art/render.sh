#!/bin/sh
# Renders the mascot into the images the build embeds. Run by hand after editing
# tidaro_mascot.svg (needs rsvg-convert and ImageMagick); the outputs are committed.
set -eu
here=$(cd "$(dirname "$0")" && pwd)
web_public="$here/../../web/public"
rsvg-convert -w 842 -h 842 "$here/tidaro_mascot.svg" -o "$web_public/tidaroavatar.png"
rsvg-convert -w 32 -h 32 "$here/tidaro_mascot.svg" -o "$here/tidaro_icon32.png"
# Raw pixels for the window icon: RGBA, 8 bits a channel, straight alpha, rows top to bottom.
convert "$here/tidaro_icon32.png" -depth 8 "rgba:$here/tidaro_icon32.rgba"
