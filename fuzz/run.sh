#!/usr/bin/env bash
# Builds the fuzz targets with Clang, makes small seed inputs with vtool and runs each target for a
# while. Usage: fuzz/run.sh [SECONDS per target, default 30]
# Each target keeps its corpus in build-fuzz/fuzz-corpus/NAME from run to run (what the fuzzer
# finds there is fed back in next time); the seeds are made afresh. Inputs that once failed are
# kept in fuzz/regressions/NAME and join the seeds of every run. Inputs that crash, leak or time
# out land in build-fuzz/fuzz-artifacts/NAME, and the ones this run found are listed at the end.
# FUZZ_JOBS (default 1) targets run at a time; FUZZ_DATA names a data tree built elsewhere (the
# normal build's) instead of building one with the sanitizers.
set -euo pipefail
cd "$(dirname "$0")/.."
SECONDS_EACH=${1:-30}
JOBS=${FUZZ_JOBS:-1}
BUILD=${FUZZ_BUILD:-build-fuzz}
GENERATOR=$(command -v ninja >/dev/null 2>&1 && echo "-G Ninja" || true)
# ccache, where installed, keeps the objects between runs.
LAUNCHER=$(command -v ccache >/dev/null 2>&1 &&
  echo "-DCMAKE_C_COMPILER_LAUNCHER=ccache -DCMAKE_CXX_COMPILER_LAUNCHER=ccache" || true)

cmake -S . -B "$BUILD" $GENERATOR $LAUNCHER -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVELMORA_FUZZ=ON \
  -DVELMORA_BENCH=OFF -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ >/dev/null
TARGETS="tagged gda glb map map_script world wav mixcc settings avi lineup catalogue latin_font"
cmake --build "$BUILD" -j 2 --target vtool world_seeds avi_seeds $(printf 'fuzz_%s ' $TARGETS)
if [ -z "${FUZZ_DATA:-}" ]; then cmake --build "$BUILD" -j 2 --target data; fi

VTOOL="$BUILD/vtool"
CORPUS="$BUILD/fuzz-seeds"
KEPT="$BUILD/fuzz-corpus"
rm -rf "$CORPUS"
for target in $TARGETS; do mkdir -p "$CORPUS/$target" "$KEPT/$target"; done
DATA=${FUZZ_DATA:-$BUILD/data}

# Tables: the game's own, and small ones made from source text.
cp "$DATA"/User/*.gda "$CORPUS/gda/"
cp content/tables/gssay.txt "$CORPUS/gda/gssay-source.txt"
printf 'K\tV\nx\ta(b)c\nx\t\n' > "$CORPUS/gda/tiny.txt"
"$VTOOL" gda "$CORPUS/gda/tiny.txt" "$CORPUS/gda/tiny.gda"

# Tagged fields with LZW: short and long packed blocks (the long one crosses every code width and
# clears the dictionary), data blocks and integers.
head -c 3000 /dev/urandom > "$CORPUS/noise.bin" 2>/dev/null || true
seq 1 3000 > "$CORPUS/numbers.txt"
"$VTOOL" fields "$CORPUS/tagged/small.bin" i:Width=3 d:Pix=hello lzw:Pk=aaaaaaaaab
"$VTOOL" fields "$CORPUS/tagged/long.bin" lzw:Pk=@"$CORPUS/numbers.txt" i:Height=7
"$VTOOL" fields "$CORPUS/tagged/noise.bin" lzw:Pk=@"$CORPUS/noise.bin" d:Blk=@"$CORPUS/numbers.txt"
# A JPEG packed field, when ImageMagick is there to make the picture.
if command -v convert >/dev/null 2>&1 &&
    convert -size 24x16 gradient:red-blue "jpg:$CORPUS/pic.jpg" 2>/dev/null; then
  "$VTOOL" fields "$CORPUS/tagged/jpeg.bin" jpeg:Img=@"$CORPUS/pic.jpg" i:Width=24
  convert -size 8x8 gradient:white-black -colorspace Gray "jpg:$CORPUS/grey.jpg" 2>/dev/null &&
    "$VTOOL" fields "$CORPUS/tagged/grey.bin" jpeg:Img=@"$CORPUS/grey.jpg"
fi
# Image libraries: the sample with every storage kind, and small ones of each kind alone.
"$VTOOL" glb tools/vtool/samples/sample_glb.txt "$CORPUS/glb/sample.glb"
printf 'image IDG_R\n fill 3 2 10 200 30\n frames 2\n hot 1 1\n key 10 200 30\nempty\n' \
  > "$CORPUS/raw.txt"
"$VTOOL" glb "$CORPUS/raw.txt" "$CORPUS/glb/raw.glb"
printf 'image IDG_T\n fill 16 8 0 0 255\n storage tiled\nimage IDG_N\n nodata\n size 2 2\n' \
  > "$CORPUS/tiled.txt"
"$VTOOL" glb "$CORPUS/tiled.txt" "$CORPUS/glb/tiled.glb"
printf 'image IDG_J\n fill 8 8 100 50 0\n frames 2\n storage jpeg 50\n' > "$CORPUS/jpeg.txt"
"$VTOOL" glb "$CORPUS/jpeg.txt" "$CORPUS/glb/jpeg.glb"

# Interface maps: small ones of every kind of background and storage, made from a source with
# pictures, and the start of the game's own (the fuzzer reads at most 64 KB of an input).
MAPSRC="$CORPUS/mapsrc"
mkdir -p "$MAPSRC"
cat > "$MAPSRC/small.txt" <<'MAP'
map 40 30
fill 10 20 30
explanation Small map
background bg.png 2 3
image Btn img.png frames=2 hot=1,1
anim Btn 5 6 mode=1 layer=1 animated=1 ticks=2 text=BtnA,Tips=hello
anim Btn 20 10 mode=8 param=3 text=Town
mesh 8 8 5 4 grid
#.1..
.....
A#B#.
.....
rect 1 2 3 4 use text
pos Home 7 8
MAP
if command -v convert >/dev/null 2>&1; then
  convert -size 24x16 gradient:red-blue "$MAPSRC/bg.png"
  convert -size 32x16 gradient:green-yellow "$MAPSRC/tiles.png"
  convert -size 12x6 xc:'rgba(255,0,0,255)' -fill 'rgba(0,0,0,0)' -draw 'point 1,1' \
    "$MAPSRC/img.png"
  "$VTOOL" map "$MAPSRC/small.txt" "$CORPUS/map/picture.map"
  # Tiles, with the rectangle texts inside the records (version 3).
  sed -e 's/^background.*/tiles tiles.png 8 8 2/' -e 's/^map 40 30/map 40 30\nversion 3/' \
    "$MAPSRC/small.txt" > "$MAPSRC/tiles.txt"
  "$VTOOL" map "$MAPSRC/tiles.txt" "$CORPUS/map/tiles.map"
  # A plain fill colour and LZW-packed sub-images.
  sed -e 's/^background.*/storage lzw/' "$MAPSRC/small.txt" > "$MAPSRC/fill.txt"
  "$VTOOL" map "$MAPSRC/fill.txt" "$CORPUS/map/fill.map"
fi
rm -rf "$MAPSRC"
for map in "$DATA"/Graphics/*.map; do head -c 65536 "$map" > "$CORPUS/map/head-$(basename "$map")"; done

# World data: the small world, its source and two saves made from it by the World; and the start
# of the game's world file and source. The first byte tells the target what follows.
"$BUILD/world_seeds" "$CORPUS/world"
{ printf '\000'; head -c 65000 "$DATA/User/gamedata.dat"; } > "$CORPUS/world/gamedata.bin"
{ printf '\002'; head -c 65000 "$DATA/User/gamedata.txt"; } > "$CORPUS/world/gamedata-source.bin"

# Map commands: the texts of the game's menu buttons and eagles, and odd ones.
printf 'AddEagle=3\nBtn Ani Tips=New game,SentMsg=1\nBtn LoopAni PlayWave=Btn.wav|Map=x.map\n' \
  > "$CORPUS/map_script/menu.txt"
printf 'AddEagle=99999999999\nbtn SentMsg=-2147483649\nBtn Tips==,\nBtnAni Map=\n' \
  > "$CORPUS/map_script/odd.txt"

# Sounds: the start of a few of the game's (the reader then finds the data chunk cut short).
for wav in Btn BMan1 Bow1; do head -c 4096 "$DATA/Audio/$wav.wav" > "$CORPUS/wav/$wav.wav"; done

# Videos: the start of the battle's flash (16-bit frames) and of the logo (24-bit, with sound).
for avi in T_1 kxLogo; do head -c 65536 "$DATA/Movies/$avi.avi" > "$CORPUS/avi/$avi.avi"; done
"$BUILD/avi_seeds" "$CORPUS/avi"

# Fonts: the smallest cells (the glyph table of the game's fonts is far above 64 KB), one with an
# extra character.
"$VTOOL" mixcc "$CORPUS/mixcc/f2x2.mix" 2 2 >/dev/null
printf '\345\240\203 text\n' > "$CORPUS/ext.txt"
"$VTOOL" mixcc "$CORPUS/mixcc/f4x3.mix" 4 3 "$CORPUS/ext.txt" >/dev/null

# English fonts: the game's four.
cp "$DATA"/Font/*.lfn "$CORPUS/latin_font/"

# Text catalogues: the game's three.
cp "$DATA"/User/*.lng "$CORPUS/catalogue/"

# Lineups: the game's ten, one cut short and one with a count out of range.
cp "$DATA"/User/line*.dat "$CORPUS/lineup/"
head -c 2000 "$DATA/User/line1.dat" > "$CORPUS/lineup/short.dat"
{ head -c 80 "$DATA/User/line2.dat"; printf '\121\000\000\000'; tail -c +85 "$DATA/User/line2.dat"; } \
  > "$CORPUS/lineup/count81.dat"

# Settings files: one as the game writes it, and lines the reader must skip or trim.
printf '; Velmora settings\n[GameAgv]\nGameSpeed = 3\nUseLBtn = 1\n[Velmora]\nCdPath = /media/cd\n' \
  > "$CORPUS/settings/game.ini"
printf '# note\nkey before any section = 1\n[ spaced ]\n  a = b = c  \r\nno equals sign\n[]\n=\n' \
  > "$CORPUS/settings/odd.ini"

rm -f "$CORPUS"/*.txt
rm -f "$CORPUS/noise.bin" "$CORPUS/numbers.txt" "$CORPUS"/*.jpg

# The inputs that once failed, read at the start of every run.
for target in $TARGETS; do
  if [ -d "fuzz/regressions/$target" ]; then cp fuzz/regressions/"$target"/* "$CORPUS/$target/"; fi
done

status=0
STAMP="$BUILD/fuzz-started"
touch "$STAMP"
run_target() {
  local target=$1
  mkdir -p "$BUILD/fuzz-artifacts/$target"
  if ! "$BUILD/fuzz_$target" "$KEPT/$target" "$CORPUS/$target" -max_total_time="$SECONDS_EACH" \
      -seed=1 -max_len=65536 \
      -rss_limit_mb=2048 -timeout=10 -print_final_stats=1 \
      -artifact_prefix="$BUILD/fuzz-artifacts/$target/" 2>"$BUILD/fuzz-$target.log"; then
    echo "fuzz_$target FAILED; see $BUILD/fuzz-$target.log"
    return 1
  fi
}
report() {
  echo "== fuzz_$1 for ${SECONDS_EACH}s"
  grep -E 'stat::number_of_executed_runs|Done' "$BUILD/fuzz-$1.log" || true
}
if [ "$JOBS" -le 1 ]; then
  for target in $TARGETS; do
    run_target "$target" || status=1
    report "$target"
  done
else
  # JOBS targets at a time; the figures of each are printed in order at the end.
  running=0
  for target in $TARGETS; do
    if [ "$running" -ge "$JOBS" ]; then
      wait -n || status=1
      running=$((running - 1))
    fi
    run_target "$target" &
    running=$((running + 1))
  done
  while [ "$running" -gt 0 ]; do
    wait -n || status=1
    running=$((running - 1))
  done
  for target in $TARGETS; do report "$target"; done
fi
found=$(find "$BUILD/fuzz-artifacts" -type f -newer "$STAMP" | sort)
if [ -n "$found" ]; then
  echo "New inputs that fail (replay one with: $BUILD/fuzz_NAME FILE):"
  echo "$found"
  status=1
else
  echo "No new failing inputs."
fi
exit $status
