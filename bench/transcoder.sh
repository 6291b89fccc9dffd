#!/usr/bin/env bash
# QvTranscoder beside `ffmpeg -target ntsc-dvd` and beside decoding alone: the same
# 60-second 1920x1080 H.264 clip to DVD NTSC, side by side in one run. Prints the wall
# times (hyperfine, mean ± standard deviation and range), both ratios and the peak memory
# (/usr/bin/time -v), and where QvTranscoder's time goes: the busy time of each stage
# (read, decode, filter, encode, sound, mux; the time a stage waits on the next is not
# counted; the pieces of a title that convert at once add theirs up) beside the wall time
# and the processor time of all its threads, the mean of the runs. A stage whose busy
# time, over the pieces at once, comes near the wall time sets the pace. Then four such titles
# converted by 1, 2 and 4 workers at once, with the options' worker count set to match, as
# the main program runs them: wall time and the peak memory of the whole set. Last, the
# long-title row: the peak memory of one 1-minute and one 8-minute 1280x720 H.264/AAC
# title to DVD NTSC, side by side, which stays flat when sound and picture go into the
# file in step. Targets: QvTranscoder / decoding at most 1.5, QvTranscoder / ffmpeg at
# most 0.4, QvTranscoder under 250 MB for a title of any length, the 8-minute title
# within 1.3 times the 1-minute one. Not run by CI.
# Usage: bench/transcoder.sh [build folder] [runs]   (default: build/bench, a Release build; 5)
set -euo pipefail
cd "$(dirname "$0")/.."

build=${1:-build/bench}
runs=${2:-5}
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$build" --target QvTranscoder QvTranscoderBench >/dev/null

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
clip="$work/clip.mp4"
ffmpeg -v error -y -f lavfi -i "testsrc2=size=1920x1080:rate=30000/1001:duration=60" \
  -f lavfi -i "sine=frequency=440:sample_rate=48000:duration=60" -ac 2 \
  -c:v libx264 -preset veryfast -pix_fmt yuv420p -c:a aac "$clip"

bench_program="$build/tests/QvTranscoderBench"
# A program folder of its own for each worker count, as the main program's run has it.
program_folder() {
  local workers=$1 titles=$2 folder="$work/QvDiscoria-$1-$2" outputs=()
  mkdir -p "$folder"
  cp "$build/QvDiscoria/QvTranscoder" "$folder/"
  for ((title = 0; title < titles; ++title)); do outputs+=("$folder/title$title.mpg"); done
  "$bench_program" prepare "$folder" "$workers" "$clip" 60 "${outputs[@]}"
  echo "$folder"
}

qv=("$bench_program" run "$(program_folder 1 1)" 1 1)
ff=(ffmpeg -v error -y -i "$clip" -target ntsc-dvd "$work/ffmpeg.mpg")
decode=(ffmpeg -v error -i "$clip" -f null -)

echo "load before: $(cut -d' ' -f1-3 /proc/loadavg) on $(nproc) cores" >&2
hyperfine --shell=none --warmup 1 --runs "$runs" --export-csv "$work/times.csv" \
  --command-name QvTranscoder "${qv[*]}" \
  --command-name "ffmpeg -target ntsc-dvd" "${ff[*]}" \
  --command-name "decoding only" "${decode[*]}" >&2

peak_mb() {
  /usr/bin/time -v "$@" 2>&1 >/dev/null | awk -F: '/Maximum resident set size/ { printf "%.0f", $2 / 1024 }'
}
# The largest sum of the resident memory of a command and its children, sampled.
set_peak_mb() {
  "$@" 2>/dev/null &
  local pid=$! peak=0 total
  while kill -0 "$pid" 2>/dev/null; do
    # ps fails when nothing it names runs (between two titles, say): that counts as 0.
    total=$(ps -o rss= -p "$pid" --ppid "$pid" | awk '{ sum += $1 } END { print sum + 0 }' || true)
    ((total > peak)) && peak=$total
    sleep 0.1
  done
  wait "$pid"
  echo $((peak / 1024))
}

qv_peak=$(peak_mb "${qv[@]}")
ff_peak=$(peak_mb "${ff[@]}")
decode_peak=$(peak_mb "${decode[@]}")

awk -F, -v qv_peak="$qv_peak" -v ff_peak="$ff_peak" -v decode_peak="$decode_peak" '
  NR > 1 { name[NR] = $1; mean[NR] = $2; sd[NR] = $3; low[NR] = $7; high[NR] = $8 }
  END {
    peak[2] = qv_peak; peak[3] = ff_peak; peak[4] = decode_peak
    printf "%-26s %26s %18s\n", "60 s 1080p H.264 to DVD NTSC", "wall time (s), range", "peak memory (MB)"
    for (row = 2; row <= 4; ++row)
      printf "%-26s %6.2f ± %4.2f, %5.2f to %5.2f %18d\n", name[row], mean[row], sd[row], low[row], high[row], peak[row]
    printf "wall-time ratio QvTranscoder / ffmpeg: %.2f (target: at most 0.4)\n", mean[2] / mean[3]
    printf "wall-time ratio QvTranscoder / decoding only: %.2f (target: at most 1.5)\n", mean[2] / mean[4]
    printf "QvTranscoder peak memory: %d MB (target: at most 250 MB)\n", qv_peak
  }' "$work/times.csv"
echo "load after: $(cut -d' ' -f1-3 /proc/loadavg)" >&2

for ((run = 0; run < runs; ++run)); do
  QV_STAGE_TIMES=1 "${qv[@]}" 2>&1 >/dev/null | grep '^stage times'
done | awk -F'[:,] *' '
  { for (field = 2; field <= NF; ++field) { split($field, pair, " "); name[field] = pair[1]; sum[field] += pair[2] } }
  END {
    printf "QvTranscoder stage busy time (s), mean of %d runs:", NR
    for (field = 2; field <= NF; ++field) printf " %s %.2f", name[field], sum[field] / NR
    printf "\n"
  }'

printf "\n%-26s %26s %18s\n" "four 60 s titles" "wall time (s), range" "peak memory (MB)"
for workers in 1 2 4; do
  set=("$bench_program" run "$(program_folder "$workers" 4)" 4 "$workers")
  hyperfine --shell=none --runs 2 --export-csv "$work/set.csv" "${set[*]}" >/dev/null 2>&1
  peak=$(set_peak_mb "${set[@]}")
  awk -F, -v workers="$workers" -v peak="$peak" 'NR == 2 {
    printf "%-26s %6.2f ± %4.2f, %5.2f to %5.2f %18d\n", workers " at once", $2, $3, $7, $8, peak }' "$work/set.csv"
done
echo "load after the sets: $(cut -d' ' -f1-3 /proc/loadavg)" >&2

# The long-title row: one title of each length, alone, as the main program runs one title.
long_clip() {
  local seconds=$1 clip="$work/long-$1.mp4"
  ffmpeg -v error -y -f lavfi -i "testsrc2=size=1280x720:rate=30000/1001:duration=$seconds" \
    -f lavfi -i "sine=frequency=440:sample_rate=48000:duration=$seconds" -ac 2 \
    -c:v libx264 -preset veryfast -pix_fmt yuv420p -c:a aac "$clip"
  echo "$clip"
}
long_title_peak_mb() {
  local seconds=$1 folder="$work/QvDiscoria-long-$1"
  mkdir -p "$folder"
  cp "$build/QvDiscoria/QvTranscoder" "$folder/"
  "$bench_program" prepare "$folder" 1 "$(long_clip "$seconds")" "$seconds" "$folder/title.mpg"
  peak_mb "$bench_program" run "$folder" 1 1
}
one_minute=$(long_title_peak_mb 60)
eight_minutes=$(long_title_peak_mb 480)
printf "\n%-26s %18s %18s %8s\n" "720p H.264 to DVD NTSC" "1 min: peak (MB)" "8 min: peak (MB)" "ratio"
awk -v short="$one_minute" -v long="$eight_minutes" 'BEGIN {
  printf "%-26s %18d %18d %8.2f (target: at most 250 MB each, ratio at most 1.3)\n", "long title, one worker", short, long, long / short }'
echo "load after the long titles: $(cut -d' ' -f1-3 /proc/loadavg)" >&2
