#!/bin/sh
# Closing the window (its close button or Alt+F4) during a campaign: the game asks first, "no"
# keeps playing, "yes" keeps the campaign as the automatic save. The next start's load screen
# lists that save first, and the game loaded from it waits, paused, for the player.
#   close_check.sh VELMORA SCRATCH
velmora=$1
scratch=$2
frames=3
. "$(dirname "$0")/scratch.sh"
run() {
    "$velmora" --headless --no-intro --seed 1 --config "$scratch/settings.ini" \
        --script "$scratch/run.vscript" "$@" > "$scratch/out.txt" 2> "$scratch/err.txt"
}

cat > "$scratch/run.vscript" <<'SCRIPT'
frames 5
expect current=StrategicMap
close
frames 5
expect box-text=确定退出游戏么？
key Esc
frames 5
expect current=StrategicMap
quit 5
SCRIPT
# "No" keeps the game (the script goes on to its own end, status 5) and writes nothing.
run --campaign 0 0
[ $? -eq 5 ] || fail "the refused close did not keep the game"
[ -e "$XDG_DATA_HOME/velmora/gamedate.0" ] && fail "the refused close wrote the automatic save"

cat > "$scratch/run.vscript" <<'SCRIPT'
frames 5
wait 3000
close
frames 5
expect box-text=确定退出游戏么？
key Enter
frames 5
SCRIPT
run --campaign 0 0 || fail "the confirmed close did not end the game well"
[ -e "$XDG_DATA_HOME/velmora/gamedate.0" ] || fail "the confirmed close kept no automatic save"

cat > "$scratch/run.vscript" <<'SCRIPT'
frames 5
expect current=MainMenu
click 320 285
frames 20
expect children=[SaveLoadScreen]
shot load_autosave.png
click 250 140
frames 2
click 437 423
frames 10
expect box-text=确定要读取进度?
key Enter
frames 30
expect current=StrategicMap
expect paused=1
expect date=190-1-3
shot loaded_paused.png
wait 3000
expect date=190-1-3
key P
frames 5
expect paused=0
SCRIPT
run --shots "$scratch/shots" || fail "the automatic save was not offered first, or not loaded paused"

[ "$failed" -eq 0 ] && echo "close_check: passed"
[ "$failed" -eq 0 ]
