#!/usr/bin/env bash
# QvTranscoder beside `ffmpeg -target ntsc-dvd`: the same 60-second 1920x1080 H.264 clip to
# DVD NTSC, side by side in one run. Prints the wall times (hyperfine), their ratio and
# both peak memory figures (/usr/bin/time -v). Targets: ratio at most 1.0, QvTranscoder
# under 200 MB. Not run by CI.
# Usage: bench/transcoder.sh [build folder]   (default: build/bench, a Release build)
set -euo pipefail
cd "$(dirname "$0")/.."

build=${1:-build/bench}
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$build" --target QvTranscoder QvTranscoderBench >/dev/null

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
clip="$work/clip.mp4"
ffmpeg -v error -y -f lavfi -i "testsrc2=size=1920x1080:rate=30000/1001:duration=60" \
  -f lavfi -i "sine=frequency=440:sample_rate=48000:duration=60" -ac 2 \
  -c:v libx264 -preset veryfast -pix_fmt yuv420p -c:a aac "$clip"

# A program folder of its own, as the main program's run has it.
folder="$work/QvDiscoria"
mkdir -p "$folder"
cp "$build/QvDiscoria/QvTranscoder" "$folder/"
bench_program="$build/tests/QvTranscoderBench"
"$bench_program" prepare "$folder" "$clip" "$work/title.mpg" 60

qv=("$bench_program" run "$folder")
ff=(ffmpeg -v error -y -i "$clip" -target ntsc-dvd "$work/ffmpeg.mpg")

hyperfine --shell=none --warmup 1 --runs 3 --export-csv "$work/times.csv" \
  --command-name QvTranscoder "${qv[*]}" \
  --command-name "ffmpeg -target ntsc-dvd" "${ff[*]}" >&2

peak_mb() {
  /usr/bin/time -v "$@" 2>&1 >/dev/null | awk -F: '/Maximum resident set size/ { printf "%.0f", $2 / 1024 }'
}
qv_peak=$(peak_mb "${qv[@]}")
ff_peak=$(peak_mb "${ff[@]}")

awk -F, -v qv_peak="$qv_peak" -v ff_peak="$ff_peak" '
  NR == 2 { qv_mean = $2; qv_sd = $3 }
  NR == 3 { ff_mean = $2; ff_sd = $3 }
  END {
    printf "%-26s %18s %18s\n", "60 s 1080p H.264 to DVD NTSC", "wall time (s)", "peak memory (MB)"
    printf "%-26s %11.2f ± %4.2f %18d\n", "QvTranscoder", qv_mean, qv_sd, qv_peak
    printf "%-26s %11.2f ± %4.2f %18d\n", "ffmpeg -target ntsc-dvd", ff_mean, ff_sd, ff_peak
    printf "wall-time ratio QvTranscoder / ffmpeg: %.2f (target: at most 1.0)\n", qv_mean / ff_mean
    printf "QvTranscoder peak memory: %d MB (target: under 200 MB)\n", qv_peak
  }' "$work/times.csv"
