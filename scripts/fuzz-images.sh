#!/usr/bin/env bash
# Builds the image readers' libFuzzer target with clang into build/fuzz and runs it for a bounded time
# (QV_FUZZ_SECONDS, default 30) under AddressSanitizer and UndefinedBehaviorSanitizer, from a seed
# corpus of valid files of every kind: ImageMagick writes the common formats, our own writer the rest.
# Exits non-zero, printing the end of the log, on any crash, leak or sanitizer report.
# Usage: scripts/fuzz-images.sh [seconds]
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
seconds=${1:-${QV_FUZZ_SECONDS:-30}}
build="$root/build/fuzz"

cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
    -DQV_FUZZ=ON -DQV_BUILD_TESTS=OFF -DQV_BUILD_BENCHMARKS=OFF >/dev/null
cmake --build "$build" --parallel "$(nproc)" --target fuzz_images make_image_seeds >/dev/null

seeds="$build/seeds"
rm -rf "$seeds"
mkdir -p "$seeds" "$build/corpus"
"$build/tests/images/fuzz/make_image_seeds" "$seeds"
# One small picture in each variant; the first byte of a seed picks the extension (see the target).
picture="$seeds/picture.ppm"
printf 'P6\n9 6\n255\n' >"$picture"
head -c 162 /dev/urandom >>"$picture"
add_seed() {  # kind name format convert-options...
    local kind=$1 name=$2 format=$3
    shift 3
    convert "$picture" "$@" "$format:$seeds/$name.tmp"
    { printf "\\x$(printf %02x "$kind")"; cat "$seeds/$name.tmp"; } >"$seeds/$name"
    rm "$seeds/$name.tmp"
}
add_seed 1 none.dds DDS -define dds:compression=none -define dds:mipmaps=0
add_seed 1 dxt1.dds DDS -define dds:compression=dxt1
add_seed 1 dxt5.dds DDS -alpha set -define dds:compression=dxt5
add_seed 2 picture.hdr HDR
add_seed 3 grey.tga TGA -type Grayscale
add_seed 3 mapped-rle.tga TGA -type Palette -compress RLE
add_seed 3 words.tga TGA -depth 5 -type TrueColorAlpha
add_seed 3 rgb-rle.tga TGA -compress RLE
add_seed 4 mapped.bmp BMP3 -type Palette -compress None
add_seed 4 rgba.bmp BMP -alpha set -type TrueColorAlpha
add_seed 4 mapped-rle.bmp BMP3 -type Palette -compress RLE
add_seed 4 mapped-os2.bmp BMP2 -colors 16 -type Palette
add_seed 4 words565.bmp BMP -define bmp:subtype=RGB565
add_seed 5 mapped.pcx PCX -type Palette
add_seed 5 rgb.pcx PCX -type TrueColor
add_seed 5 rgba.pcx PCX -alpha set -type TrueColorAlpha
rm "$picture"

log="$build/fuzz.log"
cd "$build"
if "$build/tests/images/fuzz/fuzz_images" -max_total_time="$seconds" -max_len=8192 -rss_limit_mb=2048 -timeout=10 \
    -print_final_stats=1 "$build/corpus" "$seeds" >"$log" 2>&1; then
    echo "fuzz_images: no crash or leak in ${seconds}s, $(grep -o 'stat::number_of_executed_units: *[0-9]*' "$log" | grep -o '[0-9]*$') inputs"
else
    tail -n 60 "$log"
    echo "fuzz_images: FAILED (log: $log)"
    exit 1
fi
