#!/bin/sh
# The main menu's and the strategic map's interface maps, damaged: the game names the map in its
# fatal-error box and ends with status 1 instead of showing a grey screen. The damaged copy sits in
# a scratch working directory, which is searched before the data folder given with --data.
#   damaged_maps_check.sh VELMORA DATA SCRATCH
velmora=$1
data=$2
scratch=$3
frames=30
. "$(dirname "$0")/scratch.sh"
mkdir -p "$scratch/Graphics"
cd "$scratch" || exit 1
failed=0
# MAP OPTION...: the map is cut to its first 2,000 bytes for the run.
check() {
    map=$1
    shift
    rm -f Graphics/*.map
    head -c 2000 "$data/Graphics/$map" > "Graphics/$map"
    "$velmora" --headless --no-intro --data "$data" --config "$scratch/settings.ini" \
        --script "$scratch/frames.vscript" "$@" > out.txt 2> err.txt
    status=$?
    if [ "$status" -ne 1 ] || ! grep -qF "Bk $map Load err!" err.txt; then
        echo "FAIL: damaged $map: status $status, standard error:"
        cat err.txt
        failed=$((failed + 1))
    fi
}
check mainface.map
check craf.map --campaign 0 0
[ "$failed" -eq 0 ]
