#!/usr/bin/env bash
# Builds the fuzz targets with Clang, makes a small corpus with vtool and runs each target for a
# while. Usage: fuzz/run.sh [SECONDS per target, default 30]
set -euo pipefail
cd "$(dirname "$0")/.."
SECONDS_EACH=${1:-30}
BUILD=${FUZZ_BUILD:-build-fuzz}
GENERATOR=$(command -v ninja >/dev/null 2>&1 && echo "-G Ninja" || true)

cmake -S . -B "$BUILD" $GENERATOR -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVELMORA_FUZZ=ON \
  -DVELMORA_BENCH=OFF -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ >/dev/null
cmake --build "$BUILD" -j 2 --target vtool fuzz_tagged fuzz_gda fuzz_glb
cmake --build "$BUILD" -j 2 --target data

VTOOL="$BUILD/vtool"
CORPUS="$BUILD/fuzz-corpus"
rm -rf "$CORPUS"
mkdir -p "$CORPUS/gda" "$CORPUS/tagged" "$CORPUS/glb"

# Tables: the game's own, and small ones made from source text.
cp "$BUILD"/data/User/*.gda "$CORPUS/gda/"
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
rm -f "$CORPUS"/*.txt
rm -f "$CORPUS/noise.bin" "$CORPUS/numbers.txt" "$CORPUS"/*.jpg

status=0
for target in tagged gda glb; do
  echo "== fuzz_$target for ${SECONDS_EACH}s"
  mkdir -p "$BUILD/fuzz-artifacts/$target"
  if ! "$BUILD/fuzz_$target" "$CORPUS/$target" -max_total_time="$SECONDS_EACH" -max_len=65536 \
      -rss_limit_mb=2048 -timeout=10 -print_final_stats=1 \
      -artifact_prefix="$BUILD/fuzz-artifacts/$target/" 2>"$BUILD/fuzz-$target.log"; then
    status=1
    echo "fuzz_$target FAILED; see $BUILD/fuzz-$target.log"
  fi
  grep -E 'stat::number_of_executed_runs|Done' "$BUILD/fuzz-$target.log" || true
done
exit $status
