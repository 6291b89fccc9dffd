#!/usr/bin/env bash
# What a person's presses on the preview hold the window's thread for, on a Release build:
# a 10-s 1080p H.264/AAC file and a 10-s DVD MPEG-PS, each pressed through twice (open and
# Play, three seeks, Pause, Play, Next to the other file, Stop), with the pictures shown in
# the window's video view; and the paints of a 1080p thumbnail, as QvProbe writes it, in the
# play window. Aim: no press holds the thread over 100 ms. bench/preview.sh measures the
# play, the seeks and the sound; this one only the window's side. Not run by CI.
# Usage: bench/preview-presses.sh [build folder]   (default: build/bench, a Release build)
set -euo pipefail
cd "$(dirname "$0")/.."

build=${1:-build/bench}
if [[ ! -f "$build/CMakeCache.txt" ]]; then
  cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
fi
cmake --build "$build" --target QvPreviewPressBench >/dev/null

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
ffmpeg -v error -y -f lavfi -i "testsrc2=size=1920x1080:rate=30000/1001:duration=10" \
  -f lavfi -i "sine=frequency=440:sample_rate=48000:duration=10" -ac 2 \
  -c:v libx264 -preset veryfast -pix_fmt yuv420p -c:a aac "$work/h264.mp4"
ffmpeg -v error -y -f lavfi -i "testsrc2=size=720x480:rate=30000/1001:duration=10" \
  -f lavfi -i "sine=frequency=440:sample_rate=48000:duration=10" -target ntsc-dvd -aspect 4:3 "$work/dvd.mpg"
ffmpeg -v error -y -ss 5 -i "$work/h264.mp4" -frames:v 1 -q:v 2 -f mjpeg "$work/h264.mp4_TempBig.bmp"

echo "presses at rest (load $(cut -d' ' -f1-3 /proc/loadavg) on $(nproc) cores)"
QT_QPA_PLATFORM=offscreen "$build/tests/QvPreviewPressBench" "$work/h264.mp4_TempBig.bmp" \
  "$work/h264.mp4" "$work/dvd.mpg"
