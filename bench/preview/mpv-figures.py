#!/usr/bin/env python3
"""A peer player's figures, measured as bench/preview.sh measures the preview's.

Plays each file with mpv (sound into its null output, which plays in real time, pictures
decoded into its null output) through its JSON IPC socket. Without --seek, prints how late
the end came after the file's length of play. With --seek, plays 1.5 s, then seeks exactly
to the bench's five times, a second apart, and prints the median and longest wait from a
seek to the moment mpv plays again (its playback-restart event: sound and picture there).
With --seek-device the same, the sound played on the sound server PULSE_SERVER names.
Usage: mpv-figures.py [--seek | --seek-device] file...
"""
import json
import os
import socket
import statistics
import subprocess
import sys
import tempfile
import time

SEEKS = [5.3, 2.1, 6.7, 4.5, 3.2]


class Mpv:
    def __init__(self, path, sound_output="null"):
        self.folder = tempfile.mkdtemp()
        self.socket_path = os.path.join(self.folder, "ipc")
        self.process = subprocess.Popen(
            ["mpv", "--no-config", "--really-quiet", "--no-input-terminal", "--ao=" + sound_output, "--vo=null",
             "--pause",
             "--keep-open=no", "--input-ipc-server=" + self.socket_path, path],
            stdin=subprocess.DEVNULL)
        for _ in range(500):
            if os.path.exists(self.socket_path):
                break
            time.sleep(0.01)
        self.socket = socket.socket(socket.AF_UNIX)
        self.socket.connect(self.socket_path)
        self.buffer = b""

    def send(self, *command):
        self.socket.sendall(json.dumps({"command": list(command)}).encode() + b"\n")

    def wait_for(self, event, limit=30):
        deadline = time.monotonic() + limit
        while time.monotonic() < deadline:
            while b"\n" in self.buffer:
                line, self.buffer = self.buffer.split(b"\n", 1)
                if json.loads(line).get("event") == event:
                    return time.monotonic()
            self.socket.settimeout(max(deadline - time.monotonic(), 0.01))
            try:
                data = self.socket.recv(65536)
            except socket.timeout:
                break
            if not data:
                break
            self.buffer += data
        return None

    def drain(self):
        # Events that came before now.
        self.socket.setblocking(False)
        try:
            while self.socket.recv(65536):
                pass
        except BlockingIOError:
            pass
        self.socket.setblocking(True)
        self.buffer = b""

    def close(self):
        self.process.kill()
        self.process.wait()


def duration_of(path):
    out = subprocess.run(["ffprobe", "-v", "error", "-show_entries", "format=duration", "-of", "csv=p=0", path],
                         capture_output=True, text=True, check=True).stdout
    return float(out.strip())


def end_row(path):
    mpv = Mpv(path)
    mpv.wait_for("file-loaded")
    time.sleep(0.5)
    started = time.monotonic()
    mpv.send("set_property", "pause", False)
    ended = mpv.wait_for("end-file", 120)
    mpv.close()
    late = ended - started - duration_of(path) if ended else float("nan")
    print(f"{os.path.basename(path):<24} {late:9.3f}", flush=True)


def seek_row(path, sound_output="null"):
    mpv = Mpv(path, sound_output)
    mpv.wait_for("file-loaded")
    mpv.send("set_property", "pause", False)
    time.sleep(1.5)
    waits = []
    for to in SEEKS:
        mpv.drain()
        asked = time.monotonic()
        mpv.send("seek", to, "absolute+exact")
        restarted = mpv.wait_for("playback-restart", 10)
        if restarted:
            waits.append(restarted - asked)
        time.sleep(1.0)
    mpv.close()
    if len(waits) < len(SEEKS):
        print(f"{os.path.basename(path):<24} a seek did not play again")
        return
    median = round(statistics.median(waits) * 1000)
    longest = round(max(waits) * 1000)
    print(f"{os.path.basename(path):<24} {f'{median} / {longest}':>22}", flush=True)


def main():
    mode = sys.argv[1] if len(sys.argv) > 1 and sys.argv[1].startswith("--") else ""
    files = sys.argv[2:] if mode else sys.argv[1:]
    print(f"{'file':<24} {'play again (ms) med/max':>22}" if mode else f"{'file':<24} {'late (s)':>9}")
    for path in files:
        if mode == "--seek":
            seek_row(path)
        elif mode == "--seek-device":
            seek_row(path, "pulse")
        else:
            end_row(path)


if __name__ == "__main__":
    main()
