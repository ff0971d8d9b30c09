#!/usr/bin/env bash
# Builds the libFuzzer targets with clang into build/fuzz and runs each for a bounded time under
# AddressSanitizer and UndefinedBehaviorSanitizer, all targets at once, each with WORKERS processes
# (libFuzzer's fork mode) sharing its corpus in build/fuzz/corpus/<target>. The seeds are valid files
# of every kind from independent tools and our own writers. Prints the inputs each target ran and
# exits non-zero, with the end of the target's log, on any crash, leak or timeout.
# Usage: scripts/fuzz-all.sh [SECONDS [WORKERS [TARGET...]]]   (default: 30 s, 1 worker, all targets)
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
seconds=${1:-30}
workers=${2:-1}
shift $(($# < 2 ? $# : 2))
all=(images obj settings shader_file shader_compiler font)
targets=("${@:-${all[@]}}")
build="$root/build/fuzz"

cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
    -DQV_FUZZ=ON -DQV_BUILD_TESTS=OFF -DQV_BUILD_BENCHMARKS=OFF >/dev/null
cmake --build "$build" --parallel "$(nproc)" --target "${targets[@]/#/fuzz_}" make_image_seeds make_fuzz_seeds >/dev/null

seeds="$build/seeds"
rm -rf "$seeds"
mkdir -p "$seeds/images" "$seeds/shader_file"
"$build/tests/fuzz/make_fuzz_seeds" "$seeds" "$root"/demo/shaders/*.shd >/dev/null
cp "$root"/demo/shaders/*.shd "$seeds/shader_file/"

# Images: ImageMagick writes the common formats, our own writer the rest; the first byte of a seed
# picks the extension (see the target).
"$build/tests/images/fuzz/make_image_seeds" "$seeds/images"
picture="$seeds/images/picture.ppm"
printf 'P6\n9 6\n255\n' >"$picture"
head -c 162 /dev/urandom >>"$picture"
add_image_seed() {  # kind name format convert-options...
    local kind=$1 name=$2 format=$3
    shift 3
    convert "$picture" "$@" "$format:$seeds/images/$name.tmp"
    { printf "\\x$(printf %02x "$kind")"; cat "$seeds/images/$name.tmp"; } >"$seeds/images/$name"
    rm "$seeds/images/$name.tmp"
}
add_image_seed 1 none.dds DDS -define dds:compression=none -define dds:mipmaps=0
add_image_seed 1 dxt1.dds DDS -define dds:compression=dxt1
add_image_seed 1 dxt5.dds DDS -alpha set -define dds:compression=dxt5
add_image_seed 2 picture.hdr HDR
add_image_seed 3 grey.tga TGA -type Grayscale
add_image_seed 3 mapped-rle.tga TGA -type Palette -compress RLE
add_image_seed 3 words.tga TGA -depth 5 -type TrueColorAlpha
add_image_seed 3 rgb-rle.tga TGA -compress RLE
add_image_seed 4 mapped.bmp BMP3 -type Palette -compress None
add_image_seed 4 rgba.bmp BMP -alpha set -type TrueColorAlpha
add_image_seed 4 mapped-rle.bmp BMP3 -type Palette -compress RLE
add_image_seed 4 mapped-os2.bmp BMP2 -colors 16 -type Palette
add_image_seed 4 words565.bmp BMP -define bmp:subtype=RGB565
add_image_seed 5 mapped.pcx PCX -type Palette
add_image_seed 5 rgb.pcx PCX -type TrueColor
add_image_seed 5 rgba.pcx PCX -alpha set -type TrueColorAlpha
rm "$picture"

binary() {  # target
    case $1 in
    images) echo "$build/tests/images/fuzz/fuzz_images" ;;
    *) echo "$build/tests/fuzz/fuzz_$1" ;;
    esac
}
options() {  # target: what it needs beyond the common options
    case $1 in
    images) echo "-max_len=8192" ;;
    shader_compiler) echo "-max_len=4096 -dict=$root/tests/fuzz/hlsl.dict" ;;
    font) echo "-max_len=5200" ;;
    *) echo "-max_len=4096" ;;
    esac
}

run() {  # target
    local target=$1 corpus="$build/corpus/$1" log="$build/$1.log" artifacts="$build/artifacts/$1"
    rm -rf "$artifacts"
    mkdir -p "$corpus" "$artifacts"
    # The seeds first, in this process: fork mode merges its inputs into the corpus in child processes
    # that step over a crashing input, leaving only its file in the artifacts (checked below).
    # shellcheck disable=SC2046
    "$(binary "$target")" -runs=0 $(options "$target") -artifact_prefix="$artifacts/" "$seeds/$target" >"$log" 2>&1 ||
        return 1
    # Fork mode ignores timeouts and running out of memory unless told otherwise; both are faults here.
    # shellcheck disable=SC2046
    "$(binary "$target")" -fork="$workers" -ignore_timeouts=0 -ignore_ooms=0 -max_total_time="$seconds" \
        -rss_limit_mb=2048 -timeout=10 -print_final_stats=1 $(options "$target") -artifact_prefix="$artifacts/" \
        "$corpus" "$seeds/$target" >>"$log" 2>&1 || return 1
    # Any input written out is a crash, leak or timeout, however the run ended.
    [ -z "$(ls -A "$artifacts")" ]
}

pids=()
for target in "${targets[@]}"; do
    run "$target" &
    pids+=($!)
done
failed=0
for i in "${!targets[@]}"; do
    target=${targets[$i]}
    log="$build/$target.log"
    if wait "${pids[$i]}" && ! grep -q -E '^(==[0-9]+==ERROR|SUMMARY: )' "$log"; then
        # The last progress line counts the inputs run, by every worker together.
        runs=$(grep -o -E '^#[0-9]+' "$log" | tail -n 1 | tr -d '#')
        echo "fuzz_$target: no crash, leak or timeout in ${seconds}s with $workers worker(s), ${runs:-0} inputs"
    else
        tail -n 60 "$log"
        echo "fuzz_$target: FAILED (log: $log, inputs: $build/artifacts/$target/)"
        failed=1
    fi
done
exit $failed
