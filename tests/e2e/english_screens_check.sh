#!/bin/sh
# Every screen of the catalogue (tools/screens/) drawn in English: fails on any text its box cuts
# or that runs into a widget or text beside it, listing them.
#   sh english_screens_check.sh SOURCE_DIR BUILD_DIR WORK_DIR
set -eu
source=$1
build=$2
work=$3
rm -rf "$work"
mkdir -p "$work"
sh "$source/tools/screens/run.sh" "$build" "$work/en" en > "$work/run.log" 2>&1 || {
    cat "$work/run.log"
    echo "english_screens: the catalogue's scripts failed" >&2
    exit 1
}
if [ -s "$work/en/cut-texts.txt" ]; then
    echo "english_screens: texts cut or overlapping in English:" >&2
    cat "$work/en/cut-texts.txt" >&2
    exit 1
fi
echo "english_screens: $(ls "$work/en"/*.png | wc -l) pictures, no text cut or overlapping"
