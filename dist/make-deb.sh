#!/bin/sh
# Builds a Debian package of the game from an install with prefix /usr into a scratch folder:
# OUT_DIR/velmora_VERSION_ARCH.deb (OUT_DIR defaults to the build folder). The run-time dependencies
# are the packages that hold the shared libraries the program and its music library name (NEEDED),
# at least at the versions installed here. The version is the project's (the newest entry of
# dist/changelog), the maintainer the one who signed that entry.
#   make-deb.sh BUILD_DIR [OUT_DIR]
set -eu
dist=$(cd "$(dirname "$0")" && pwd)
build=$(cd "$1" && pwd)
out_dir=$(cd "${2:-$1}" && pwd)
version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build/CMakeCache.txt")
[ -n "$version" ] || { echo "make-deb: no project version in $build/CMakeCache.txt" >&2; exit 1; }
maintainer=$(sed -n 's/^ -- \(.*>\)  .*/\1/p' "$dist/changelog" | head -n 1)
[ -n "$maintainer" ] || { echo "make-deb: no maintainer in dist/changelog" >&2; exit 1; }
arch=$(dpkg --print-architecture)
stage=$(mktemp -d "${TMPDIR:-/tmp}/velmora-deb.XXXXXX")
trap 'rm -rf "$stage"' EXIT
root=$stage/velmora
program=$root/usr/games/velmora
library=$root/usr/lib/velmora/libmp3.so

DESTDIR=$root cmake --install "$build" --prefix /usr >/dev/null
[ -x "$program" ] || { echo "make-deb: the install has no usr/games/velmora" >&2; exit 1; }
# Debian keeps manual pages and changelogs compressed; debug information stays in the build.
gzip -9n "$root/usr/share/man/man6/velmora.6"
strip --strip-unneeded --remove-section=.comment --remove-section=.note "$program" "$library"
doc=$root/usr/share/doc/velmora
mkdir -p "$doc"
cp "$dist/../README.md" "$doc/README.md"
cp "$dist/copyright" "$doc/copyright"
gzip -9n <"$dist/changelog" >"$doc/changelog.gz"

# The package of every library named by the program or the music library, except our own.
depends=$(
    for f in "$program" "$library"; do
        objdump -p "$f" | awk '/NEEDED/ {print $2}'
    done | sort -u | while read -r soname; do
        [ "$soname" = libmp3.so ] && continue
        path=$(ldd "$build/velmora" "$build/libmp3.so" | awk -v n="$soname" '$1 == n {print $3; exit}')
        [ -n "$path" ] || { echo "make-deb: $soname not found" >&2; exit 1; }
        # Packages list their files under /lib or /usr/lib; try the path and its other spelling.
        package=$(dpkg -S "$path" 2>/dev/null || dpkg -S "$(echo "$path" | sed 's|^/usr/lib/|/lib/|')" 2>/dev/null ||
            dpkg -S "$(readlink -f "$path")" 2>/dev/null) || { echo "make-deb: no package has $path" >&2; exit 1; }
        package=${package%%:*}
        upstream=$(dpkg-query -W -f='${Version}' "$package" | sed 's/-[^-]*$//')
        echo "$package (>= $upstream)"
    done | sort -u | paste -sd, - | sed 's/,/, /g'
)
[ -n "$depends" ] || { echo "make-deb: no dependencies found" >&2; exit 1; }

size=$(du -sk "$root/usr" | cut -f1)
mkdir -p "$root/DEBIAN"
cat >"$root/DEBIAN/control" <<CONTROL
Package: velmora
Version: $version
Architecture: $arch
Maintainer: $maintainer
Installed-Size: $size
Depends: $depends
Section: games
Priority: optional
Homepage: $(sed -n 's/^VELMORA_HOMEPAGE:STRING=//p' "$build/CMakeCache.txt")
Description: strategy game of China's Three Kingdoms era
 A single-player strategy game: choose a scenario and a ruler, govern towns and
 generals on a strategic map while days pass, march corps against other towns
 and win the realm. Saves and screenshots go to ~/.local/share/velmora.
CONTROL
(cd "$root" && find usr -type f -exec md5sum {} + | sort -k2) >"$root/DEBIAN/md5sums"
find "$root" -type d -exec chmod 755 {} +
find "$root/usr" -type f -exec chmod 644 {} +
chmod 755 "$program"

out="$out_dir/velmora_${version}_${arch}.deb"
dpkg-deb --root-owner-group --build "$root" "$out" >/dev/null
echo "$out"
