# Sourced by the command checks: empties the folder $scratch, puts the player's folders there, runs
# SDL without a display or sound, and writes $scratch/frames.vscript, a script of $frames frames.
# fail MESSAGE counts a failure in $failed and shows it with the run's errors ($scratch/err.txt).
rm -rf "$scratch"
mkdir -p "$scratch"
export XDG_DATA_HOME="$scratch/data" XDG_CONFIG_HOME="$scratch/config"
export SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy
printf 'frames %s\n' "$frames" > "$scratch/frames.vscript"

failed=0
fail() {
    echo "FAIL: $*"
    cat "$scratch/err.txt"
    failed=$((failed + 1))
}
