#!/bin/sh
# Installs the built game into a scratch DESTDIR and checks the installed copy: the desktop entry
# and the AppStream file validate, the program starts from elsewhere (its data and music library
# found without help), a scripted save lands in the scratch player's folder and nothing is written
# below the installed tree, and the campaign runner works.
#   check_install.sh BUILD_DIR SOURCE_DIR APPSTREAM_ID
set -eu
build=$1
source=$2
id=$3
scratch=$(mktemp -d "${TMPDIR:-/tmp}/velmora-install.XXXXXX")
trap 'rm -rf "$scratch"' EXIT
fail() {
    echo "install check: $*" >&2
    exit 1
}

root=$scratch/root
DESTDIR=$root cmake --install "$build" --prefix /usr >"$scratch/install.log" ||
    fail "cmake --install failed: $(cat "$scratch/install.log")"
prefix=$root/usr
for f in games/velmora lib/velmora/libmp3.so share/velmora/User/gameset.gda \
    share/applications/velmora.desktop share/metainfo/$id.metainfo.xml share/man/man6/velmora.6 \
    share/icons/hicolor/48x48/apps/velmora.png share/icons/hicolor/256x256/apps/velmora.png; do
    [ -e "$prefix/$f" ] || fail "missing $f"
done
# No saves or screenshots of older runs are shipped.
if find "$prefix/share/velmora" -iname 'KX*.JPG' -o -name 'gamedate.*' | grep -q .; then
    fail "saves or screenshots in the installed data"
fi

desktop-file-validate "$prefix/share/applications/velmora.desktop" || fail "desktop entry"
appstreamcli validate --no-net "$prefix/share/metainfo/$id.metainfo.xml" || fail "AppStream file"

# The music library comes from the installed tree through the RPATH.
lib=$(env -u LD_LIBRARY_PATH ldd "$prefix/games/velmora" | awk '/libmp3\.so/ {print $3}')
[ "$lib" = "$prefix/games/../lib/velmora/libmp3.so" ] || fail "libmp3.so found at '$lib'"

# The installed tree is made read-only for the runs: the game must not write in it.
chmod -R a-w "$prefix"
stamp=$scratch/stamp
touch "$stamp"
sleep 1
mkdir -p "$scratch/elsewhere"
cd "$scratch/elsewhere"
export XDG_DATA_HOME="$scratch/data" XDG_CONFIG_HOME="$scratch/config" HOME="$scratch/home"
unset LD_LIBRARY_PATH || true

: >"$scratch/empty.vscript"
"$prefix/games/velmora" --headless --no-intro --script "$scratch/empty.vscript" \
    >"$scratch/empty.log" 2>&1 || fail "an empty script did not end with 0: $(cat "$scratch/empty.log")"

"$prefix/games/velmora" --headless --script "$source/tests/e2e/save_to_player_folder.vscript" \
    --no-intro --campaign 0 0 --seed 1 >"$scratch/save.log" 2>&1 ||
    fail "the scripted save failed: $(tail -20 "$scratch/save.log")"
[ -f "$XDG_DATA_HOME/velmora/gamedate.0" ] || fail "no save in $XDG_DATA_HOME/velmora"
[ -f "$XDG_CONFIG_HOME/velmora/settings.ini" ] || fail "no settings in $XDG_CONFIG_HOME/velmora"

"$prefix/games/velmora" --simulate 0 --years 1 --seed 1 >"$scratch/simulate.log" 2>&1 ||
    fail "--simulate failed: $(tail -5 "$scratch/simulate.log")"
grep -q '^total: battles' "$scratch/simulate.log" || fail "no summary from --simulate"

[ -z "$(find "$root" -newer "$stamp")" ] || fail "written below the installed tree: $(find "$root" -newer "$stamp")"
[ -z "$(ls -A "$scratch/elsewhere")" ] || fail "written in the working directory: $(ls -A "$scratch/elsewhere")"
chmod -R u+w "$root"
echo "install check: passed"
