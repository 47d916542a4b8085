#!/usr/bin/env bash
# Regenerates every picture, skeleton, sound, the font subset and the data files of the game from
# the scripts in art/gen, then the contact sheet and the skeleton previews.
#   art/build.sh            everything
#   art/build.sh pictures   one step: pictures | skeletons | sounds | font | data | sheet | previews
# Needs the tools that `scripts/setup --art` installs (rsvg-convert, sox, oggenc, fontTools, Pillow).
set -euo pipefail
cd "$(dirname "$0")/.."
PY=/usr/bin/python3   # the system Python has fontTools and Pillow; another python3 on PATH may not

for tool in rsvg-convert oggenc; do
  command -v "$tool" >/dev/null || { echo "build: $tool is missing; run scripts/setup --art" >&2; exit 1; }
done

steps=("$@")
run() {
  local name=$1; shift
  if [[ ${#steps[@]} -eq 0 || " ${steps[*]} " == *" $name "* ]]; then
    echo "== $name"
    "$@"
  fi
}

run pictures  $PY art/gen/pictures.py
[[ -f art/gen/skeletons.py ]] && run skeletons $PY art/gen/skeletons.py
[[ -f art/gen/sounds.py ]]    && run sounds    $PY art/gen/sounds.py
[[ -f art/gen/data.py ]]      && run data      $PY art/gen/data.py
[[ -f art/gen/font.py ]]      && run font      $PY art/gen/font.py
run sheet     $PY art/gen/contact_sheet.py
[[ -f art/gen/preview.py ]]   && run previews  $PY art/gen/preview.py
echo "build: done"
