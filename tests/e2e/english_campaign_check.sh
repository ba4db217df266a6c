#!/bin/sh
# The campaign played in English from the main menu to a town taken
# (language/english_campaign.vscript), which ends choosing Chinese in the game menu and saving in
# slot 1. The next start is in Chinese
# and loads the save with every name in Chinese; a start with --lang en loads the same save with
# every name in English (the save keeps the Chinese names either way).
#   english_campaign_check.sh VELMORA SCRIPT_DIR SCRATCH    (run in the data tree)
velmora=$1
scripts=$2
scratch=$3
frames=3
. "$(dirname "$0")/scratch.sh"
run() {
    script=$1
    shift
    "$velmora" --headless --no-intro --seed 1 --config "$scratch/settings.ini" --script "$script" \
        --shots "$scratch/shots" "$@" > "$scratch/out.txt" 2> "$scratch/err.txt"
}

# Every text of the campaign's screens drawn whole and clear of its neighbours, too.
run "$scripts/english_campaign.vscript" --lang en --check-text || fail "the English campaign"
grep -q '^velmora: text \(cut\|overlaps\):' "$scratch/err.txt" && fail "texts cut or overlapping"
grep -q '^Language *= *zh' "$scratch/settings.ini" || fail "the language button did not choose Chinese"

# The load screen's row, the map's names and date, and the town taken with its new governor.
load() {
    cat <<SCRIPT
frames 5
expect current=MainMenu
click 320 285
frames 20
expect children=[SaveLoadScreen]
click 250 140
frames 2
expect-text $1
click 437 423
frames 10
key Y
frames 30
expect current=StrategicMap
expect towns=4 corps=0
expect invariants=ok
expect-text $2
expect-text $3
expect-text $4
expect-text $5
key P
frames 5
dclick 490 165
frames 10
expect current=TownScreen
expect town-general=65
expect-text $6
expect-text $7
SCRIPT
}
load "董卓弄权:一百九十年一月十日董卓" "陈留" "洛阳" "张邈" "公元一百九十年一月十日" "陈留" "张辽" \
    > "$scratch/load_zh.vscript"
run "$scratch/load_zh.vscript" || fail "the save loaded in Chinese (the language chosen in the game)"
load "Dong Zhuo's Rule: Year 190, Month 1, Day 10" "Chenliu" "Luoyang" "Zhang Miao" \
    "Year 190, Month 1, Day 10" "Chenliu" "Zhang L." > "$scratch/load_en.vscript"
run "$scratch/load_en.vscript" --lang en || fail "the save loaded in English"

[ "$failed" -eq 0 ] || exit 1
echo "english_campaign: played in English, saved, loaded in Chinese and in English"
