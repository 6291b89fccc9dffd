#!/usr/bin/env python3
"""After a seek, when the new place is heard: the preview beside mpv, from the sound server's monitor.

The file's sound is a chirp whose pitch tells its second (200 + 150 t Hz, as bench/preview.sh
makes it). The player plays 1.5 s, then three times seeks to 6 s (1100 Hz), plays 1.2 s, seeks
back to 1 s and plays 1.5 s (350 to 575 Hz); the first seek to 6 s ends a drag, a seek each
16 ms from 2 s to 5 s (950 Hz). Meanwhile the null device's monitor is recorded
(parec, 10 ms latency), and each recorded sample is set on the steady clock by the recording's
least lag behind it. A seek's figure is the time from the press to the first 10 ms of the
recording, after the press, whose pitch is over 1025 Hz: the new place as heard. The recorder's
latency sets the device's for both players; so each player also plays once unrecorded, as on
a desktop where it plays alone, and the device's latency the server configures for its stream
then is printed beside: what a device adds to every figure on a person's desktop. The preview is
QvPreviewBench --heard-seeks, which prints its presses, and the first picture shown after each
within 1.2 s;
mpv is driven through its JSON IPC socket with "seek 6 absolute", its sound through its pulse
output and its pictures decoded into its null output, and the picture column gives its
playback-restart event (picture and sound of the new place ready). "---": none within 1.2 s.
Needs PULSE_SERVER naming a server whose device is "bench_sink".
Usage: heard-seeks.py QvPreviewBench file...
"""
import json
import os
import socket
import subprocess
import sys
import tempfile
import threading
import time

RATE = 48000
WINDOW = RATE // 100  # 10 ms
NEW_PLACE_HZ = 1025
PRESSES = 3


class Recorder:
    def __init__(self):
        self.process = subprocess.Popen(
            ["parec", "--device=bench_sink.monitor", "--latency-msec=10", "--format=s16le", "--rate=%d" % RATE,
             "--channels=1", "--raw"], stdout=subprocess.PIPE)
        self.data = bytearray()
        self.least_lag_start = None  # the steady time of sample 0
        self.thread = threading.Thread(target=self.read, daemon=True)
        self.thread.start()

    def read(self):
        while True:
            chunk = os.read(self.process.stdout.fileno(), 4096)
            now = time.monotonic()
            if not chunk:
                return
            self.data += chunk
            start = now - (len(self.data) // 2) / RATE
            if self.least_lag_start is None or start < self.least_lag_start:
                self.least_lag_start = start

    def stop(self):
        self.process.terminate()
        self.process.wait()
        self.thread.join()

    def first_new_place_after(self, pressed_at):
        samples = memoryview(bytes(self.data)).cast("h")
        first = max(int((pressed_at - self.least_lag_start) * RATE), 0)
        for begin in range(first, len(samples) - WINDOW, WINDOW):
            window = samples[begin:begin + WINDOW]
            if max(abs(value) for value in window) < 1000:
                continue
            crossings = sum(1 for a, b in zip(window, window[1:]) if (a < 0) != (b < 0))
            if crossings / 2 * 100 >= NEW_PLACE_HZ:
                return self.least_lag_start + begin / RATE - pressed_at
        return None


def device_latency_seconds():
    listed = subprocess.run(["pactl", "--format=json", "list", "sinks"], capture_output=True, text=True, check=False)
    try:
        return json.loads(listed.stdout)[0]["latency"]["configured"] / 1e6
    except (ValueError, LookupError, TypeError):
        return None


def preview_presses(program, path):
    run = subprocess.run([program, "--heard-seeks", path], capture_output=True, text=True, check=False)
    presses, pictures = [], [None] * PRESSES
    for line in run.stdout.splitlines():
        kind, press, seconds = line.split()
        if kind == "press":
            presses.append(float(seconds))
        else:
            pictures[int(press)] = float(seconds)
    return presses, pictures


def mpv_presses(path):
    folder = tempfile.mkdtemp()
    socket_path = os.path.join(folder, "ipc")
    process = subprocess.Popen(
        ["mpv", "--no-config", "--really-quiet", "--no-input-terminal", "--ao=pulse", "--vo=null", "--pause",
         "--hr-seek=yes", "--keep-open=no", "--input-ipc-server=" + socket_path, path], stdin=subprocess.DEVNULL)
    while not os.path.exists(socket_path):
        time.sleep(0.01)
    connection = socket.socket(socket.AF_UNIX)
    connection.connect(socket_path)
    received = b""

    def send(*command):
        connection.sendall(json.dumps({"command": list(command)}).encode() + b"\n")

    def play_for(seconds, restarted=None):
        # Reads mpv's events meanwhile; the first playback-restart's time goes to `restarted`.
        nonlocal received
        until = time.monotonic() + seconds
        while time.monotonic() < until:
            connection.settimeout(max(until - time.monotonic(), 0.001))
            try:
                received += connection.recv(65536)
            except socket.timeout:
                break
            now = time.monotonic()
            while b"\n" in received:
                line, received = received.split(b"\n", 1)
                if restarted is not None and not restarted and json.loads(line).get("event") == "playback-restart":
                    restarted.append(now)

    send("set_property", "pause", False)
    play_for(1.5)
    presses, restarts = [], []
    for press in range(PRESSES):
        for step in range(16 if press == 0 else 0):
            send("seek", 2.0 + 0.2 * step, "absolute")
            play_for(0.016)
        presses.append(time.monotonic())
        send("seek", 6, "absolute")
        restarted = []
        play_for(1.2, restarted)
        restarts.append(restarted[0] if restarted else None)
        send("seek", 1, "absolute")
        play_for(1.5)
    send("quit")
    process.wait()
    connection.close()
    return presses, restarts


def figures(recorder, presses):
    heard = [recorder.first_new_place_after(pressed) for pressed in presses]
    return " ".join("%5d" % round(seconds * 1000) if seconds is not None else "  ---" for seconds in heard)


def main():
    program, paths = sys.argv[1], sys.argv[2:]
    print("%-24s %-8s %12s %22s %22s" % ("file", "player", "device (ms)", "sound heard (ms)", "first picture (ms)"))
    for path in paths:
        for name in ("preview", "mpv"):
            presses_of = (lambda: preview_presses(program, path)) if name == "preview" else (lambda: mpv_presses(path))
            # Alone on the server, read a second after its first press.
            latencies = []
            reader = threading.Timer(2.5, lambda: latencies.append(device_latency_seconds()))
            reader.start()
            presses_of()
            reader.join()
            recorder = Recorder()
            time.sleep(0.5)
            presses, pictures = presses_of()
            time.sleep(0.5)
            recorder.stop()
            latency = "%d" % round(latencies[0] * 1000) if latencies and latencies[0] is not None else "-"
            shown = " ".join("%5d" % round((shown - pressed) * 1000) if shown is not None else "  ---"
                             for pressed, shown in zip(presses, pictures))
            print("%-24s %-8s %12s %22s %22s" % (os.path.basename(path), name, latency, figures(recorder, presses),
                                                 shown or "-"), flush=True)

if __name__ == "__main__":
    main()
