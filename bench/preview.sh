#!/usr/bin/env bash
# The preview player on a Release build: a 10-s DVD MPEG-PS, a 10-s 1080p H.264/AAC file and
# a 10-s MKV with PCM sound, each played to its end into a sink that plays in real time,
# first at rest, then on 2 cores (taskset -c 0,1) with one busy loop on each. Prints, per
# file, the share of the file's sound heard, the longest silent hole, the pictures shown
# and dropped, how late the end came and how long the close at the end held the window's
# thread, beside what freeing a plain decode of the file takes. Aim: at least 0.99 of the
# sound and no hole over 10 ms at rest, at least 0.98 under the busy loops, the end within
# 0.1 s; pictures may drop under load. Then the waits after a seek, for the picture and for
# the sound, beside a plain decode's wait for the picture, at rest and on the slow machine,
# with the sound into the real-time sink and on a sound server of the bench's own (a null
# device, its monitor recorded as a desktop's device keeps its latency low); and, where mpv
# installs from the system's packages (it is installed here for the bench alone), mpv's
# figures measured the same way. Last, what a person sees and hears: on the same server and a
# private X display, a 12-s DVD MPEG-PS, 1080p H.264/AAC and PCM MKV whose sound is a chirp that
# tells its second and whose pictures carry their numbers are each played by the preview (in a
# window of the bench's own) and by mpv (in its own window), driven by the same X key presses,
# back to back, at rest and with one busy loop per core (as scripts/test-under-load.sh loads
# the machine); heard.py gives, from the monitor's recording and the screen, each seek's new
# place heard and its first picture shown, the sync of picture and sound as seen and heard, how
# the end's sound falls against the file's end, and each volume, mute and balance press heard.
# Aim: after a seek each within mpv's, the sync within 40 ms, the end's sound whole, the levels
# heard within 100 ms of the press. Not run by CI.
# Usage: bench/preview.sh [build folder]   (default: build/bench, a Release build; give
# build/asan for the sanitizer build, the slowest machine)
set -euo pipefail
cd "$(dirname "$0")/.."

build=${1:-build/bench}
if [[ ! -f "$build/CMakeCache.txt" ]]; then
  cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
fi
cmake --build "$build" --target QvPreviewBench >/dev/null
for tool in mpv:mpv xdotool:xdotool Xvfb:xvfb; do
  if ! command -v "${tool%:*}" >/dev/null && [[ $(id -u) == 0 ]]; then
    apt-get install -y -qq "${tool#*:}" >/dev/null 2>&1 || true
  fi
done
mpv_figures() {
  if command -v mpv >/dev/null; then
    echo "  mpv, the same way:"
    "$@"
  fi
}

work=$(mktemp -d)
busy=()
cleanup() {
  for pid in "${busy[@]}"; do kill "$pid" 2>/dev/null || true; done
  rm -rf "$work"
}
trap cleanup EXIT
# As DVDs are made: a key frame every 15 pictures, two B-frames between the others.
ffmpeg -v error -y -f lavfi -i "testsrc2=size=720x480:rate=30000/1001:duration=10" \
  -f lavfi -i "sine=frequency=440:sample_rate=48000:duration=10" -target ntsc-dvd -g 15 -bf 2 -aspect 4:3 \
  "$work/dvd.mpg"
ffmpeg -v error -y -f lavfi -i "testsrc2=size=1920x1080:rate=30000/1001:duration=10" \
  -f lavfi -i "sine=frequency=440:sample_rate=48000:duration=10" -ac 2 \
  -c:v libx264 -preset veryfast -pix_fmt yuv420p -c:a aac "$work/h264.mp4"
ffmpeg -v error -y -f lavfi -i "testsrc2=size=1280x720:rate=25:duration=10" \
  -f lavfi -i "sine=frequency=440:sample_rate=48000:duration=10" -ac 2 \
  -c:v mpeg4 -q:v 3 -c:a pcm_s16le "$work/pcm.mkv"
# Two squares at the top left carry each picture's number: luma 16 + 2 (n mod 100) and
# 16 + 64 floor(n / 100).
number() {
  echo "color=c=black:s=320x320:r=30000/1001:d=10,geq=lum=$1:cb=128:cr=128"
}
ffmpeg -v error -y -f lavfi -i "testsrc2=size=1920x1080:rate=30000/1001:duration=10" \
  -f lavfi -i "$(number '16+2*mod(N\,100)')" -f lavfi -i "$(number '16+64*floor(N/100)')" \
  -f lavfi -i "sine=frequency=440:sample_rate=48000:duration=10" \
  -filter_complex "[0][1]overlay=0:0[a];[a][2]overlay=320:0[v]" -map "[v]" -map 3 -ac 2 \
  -c:v libx264 -preset veryfast -pix_fmt yuv420p -c:a aac "$work/numbered-h264.mp4"
files=("$work/dvd.mpg" "$work/h264.mp4" "$work/pcm.mkv")
# A chirp, 200 + 150 t Hz, whose pitch heard tells the file's second, and two boxes at the
# picture's middle that carry its number: luma 16 + 4 (n mod 50) and 16 + 25 floor(n / 50).
chirp_file() { # size rate output options...
  local size=$1 width=${1%x*} height=${1#*x} rate=$2 out=$3
  shift 3
  local box="color=c=black:s=$((width / 5))x$((height * 3 / 10)):r=$rate:d=12,geq=lum"
  ffmpeg -v error -y -f lavfi -i "testsrc2=size=$size:rate=$rate:duration=12" \
    -f lavfi -i "$box=16+4*mod(N\,50):cb=128:cr=128" -f lavfi -i "$box=16+25*floor(N/50):cb=128:cr=128" \
    -f lavfi -i "aevalsrc=0.5*sin(2*PI*(200*t+75*t*t)):s=48000:d=12" \
    -filter_complex "[0][1]overlay=$((width * 3 / 10)):$((height * 35 / 100))[a];[a][2]overlay=$((width / 2)):$((height * 35 / 100))[v]" \
    -map "[v]" -map 3 "$@" "$out"
}
chirp_file 720x480 30000/1001 "$work/chirp-dvd.mpg" -target ntsc-dvd -g 15 -bf 2 -aspect 4:3
chirp_file 1920x1080 30000/1001 "$work/chirp-h264.mp4" -ac 2 -c:v libx264 -preset veryfast -pix_fmt yuv420p -c:a aac
chirp_file 1280x720 25 "$work/chirp-pcm.mkv" -ac 2 -c:v mpeg4 -q:v 3 -c:a pcm_s16le
chirps=("$work/chirp-dvd.mpg" "$work/chirp-h264.mp4" "$work/chirp-pcm.mkv")
bench_program="$build/tests/QvPreviewBench"

echo "at rest (load $(cut -d' ' -f1-3 /proc/loadavg) on $(nproc) cores)"
"$bench_program" "${files[@]}" || true
mpv_figures bench/preview/mpv-figures.py "${files[@]}"
echo "after a seek, at rest"
"$bench_program" --seek "${files[@]}" || true
mpv_figures bench/preview/mpv-figures.py --seek "${files[@]}"

# A sound server of the bench's own, its null device's monitor recorded.
pulse="$work/pulse"
mkdir -p "$pulse/home" "$pulse/runtime"
HOME="$pulse/home" XDG_RUNTIME_DIR="$pulse/runtime" XDG_CONFIG_HOME="$pulse/home" PULSE_RUNTIME_PATH="$pulse/runtime" \
  pulseaudio --daemonize=no -n --exit-idle-time=-1 --use-pid-file=false --disable-shm=true --log-level=error \
  --load="module-null-sink sink_name=bench_sink" \
  --load="module-native-protocol-unix auth-anonymous=1 socket=$pulse/native" &
busy+=($!)
while [[ ! -S "$pulse/native" ]]; do sleep 0.1; done
export PULSE_SERVER="unix:$pulse/native"
parec --device=bench_sink.monitor --latency-msec=20 >/dev/null &
busy+=($!)
echo "after a seek, at rest, on a sound server: sound heard when the stream's played count rises"
"$bench_program" --seek-device "${files[@]}" || true
mpv_figures bench/preview/mpv-figures.py --seek-device "${files[@]}"
kill "${busy[-1]}"
unset 'busy[-1]'
if command -v mpv >/dev/null && command -v xdotool >/dev/null && command -v Xvfb >/dev/null; then
  echo "seen and heard, beside mpv, the same X key presses on each (load $(cut -d' ' -f1-3 /proc/loadavg))"
  bench/preview/heard.py "$bench_program" "${chirps[@]}" || true
  spinners=()
  for _ in $(seq "$(nproc)"); do
    bash -c 'while :; do :; done' &
    spinners+=($!)
  done
  busy+=("${spinners[@]}")
  sleep 2
  echo "seen and heard, with one busy loop per core (load $(cut -d' ' -f1-3 /proc/loadavg))"
  bench/preview/heard.py "$bench_program" "${chirps[@]}" || true
fi
kill "${busy[@]}"
busy=()
unset PULSE_SERVER

# A sound server that accepts each connection and never answers.
python3 -c '
import socket, sys
server = socket.socket(socket.AF_UNIX)
server.bind(sys.argv[1])
server.listen(64)
held = []
while True:
    held.append(server.accept()[0])
' "$work/mute-server" &
busy+=($!)
while [[ ! -S "$work/mute-server" ]]; do sleep 0.1; done
echo "a sound server that never answers: the longest a press held the window's thread"
PULSE_SERVER="unix:$work/mute-server" "$bench_program" --presses "${files[@]}" || true
kill "${busy[@]}"
busy=()

for core in 0 1; do
  taskset -c "$core" bash -c 'while :; do :; done' &
  busy+=($!)
done
echo "on 2 cores with a busy loop on each (load $(cut -d' ' -f1-3 /proc/loadavg))"
taskset -c 0,1 "$bench_program" "${files[@]}" || true

for pid in "${busy[@]}"; do kill "$pid"; done
busy=()
echo "slow machine: through the DVD chain, at rest"
"$bench_program" --dvd-chain "$work/numbered-h264.mp4" || true
for loop in 1 2; do
  taskset -c 0 bash -c 'while :; do :; done' &
  busy+=($!)
done
echo "slow machine: through the DVD chain, on 1 core with two busy loops (load $(cut -d' ' -f1-3 /proc/loadavg))"
taskset -c 0 "$bench_program" --dvd-chain "$work/numbered-h264.mp4" || true
mpv_figures taskset -c 0 bench/preview/mpv-figures.py "$work/numbered-h264.mp4"
echo "slow machine: after a seek, on 1 core with two busy loops"
taskset -c 0 "$bench_program" --seek "${files[@]}" || true
mpv_figures taskset -c 0 bench/preview/mpv-figures.py --seek "${files[@]}"
