#!/bin/sh
# The screen catalogue: runs every script of this folder headless on the built game, in the order
# of their names, and copies the pictures they take into OUT (docs/screens/) with an index page.
# The scripts share one temporary player's folder, so a game saved by one is there for the next;
# the data tree is only read. A catalogue line in a script, "#> FILE.png: what it shows", names a
# picture the script takes with "shot FILE.png" and gives its line on the index page.
# LANGUAGE (zh, the default, or en) is the language the game is played in.
#   sh tools/screens/run.sh BUILD_DIR OUT_DIR [LANGUAGE]
set -eu
language=${3:-zh}
build=$(cd "$1" && pwd)
mkdir -p "$2"
rm -f "$2"/*.png
out=$(cd "$2" && pwd)
here=$(cd "$(dirname "$0")" && pwd)
home=$(mktemp -d)
trap 'rm -rf "$home"' EXIT
export XDG_DATA_HOME="$home/data" XDG_CONFIG_HOME="$home/config"
export SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy

index="$home/index.md"
{
    if [ "$language" = en ]; then
        echo "# The screens of Velmora in English"
    else
        echo "# The screens of Velmora"
    fi
    echo
    echo "Every screen and dialog as the game draws it, taken headless by \`make screens\`"
    echo "(tools/screens/). Each picture is 640 x 480, as the player sees it before scaling."
    echo
} > "$index"

for script in "$here"/*.vscript; do
    name=$(basename "$script" .vscript)
    args=$(sed -n 's/^# args: //p' "$script" | tr '\n' ' ')
    run=$script
    if [ "$language" = en ]; then
        # The expectations that name a Chinese text are the Chinese run's; the English run takes
        # the same pictures without them.
        run="$home/$name.vscript"
        LC_ALL=C grep -v '^expect.*[^ -~]' "$script" > "$run" || true
        # Every text its box cuts is told (--check-text) and listed in OUT/cut-texts.txt.
        args="$args --check-text"
    fi
    echo "screens: $name"
    # shellcheck disable=SC2086
    if ! (cd "$build/data" && "$build/velmora" --headless --no-intro --seed 1 --script "$run" \
            --shots "$home/shots/$name" --config "$home/settings.ini" --lang "$language" $args) \
            2> "$home/$name.err"; then
        cat "$home/$name.err" >&2
        echo "screens: $script failed" >&2
        exit 1
    fi
    cat "$home/$name.err" >&2
    sed -n -e "s/^velmora: text cut: /$name: cut: /p" -e "s/^velmora: text overlaps: /$name: overlaps: /p" "$home/$name.err" >> "$home/cut-texts.txt"
    title=$(sed -n 's/^## //p' "$script" | head -n 1)
    [ -n "$title" ] && printf '## %s\n\n' "$title" >> "$index"
    sed -n 's/^#> //p' "$script" | while IFS= read -r line; do
        file=${line%%:*}
        text=${line#*: }
        if [ ! -f "$home/shots/$name/$file" ]; then
            echo "screens: $name did not take $file" >&2
            exit 1
        fi
        cp "$home/shots/$name/$file" "$out/$file"
        printf '![%s](%s)\n\n%s\n\n' "$file" "$file" "$text" >> "$index"
    done
done
cp "$index" "$out/index.md"
if [ "$language" = en ]; then
    touch "$home/cut-texts.txt"
    cp "$home/cut-texts.txt" "$out/cut-texts.txt"
    echo "screens: $(wc -l < "$out/cut-texts.txt") texts cut by their boxes (listed in $out/cut-texts.txt)"
fi
echo "screens: $(ls "$out"/*.png | wc -l) pictures in $out"
