#!/usr/bin/env python3
"""What a person sees and hears of the preview beside mpv, from the screen and the sound server's monitor.

Each file's sound is a chirp whose pitch tells its second (200 + 150 t Hz) and its pictures
carry their numbers in two boxes at the middle (luma 16 + 4 (n mod 50) and 16 + 25 floor(n / 50)),
as bench/preview.sh makes them. Each player plays on a private X display (Xvfb) in a 640x360
window at its top left, and is driven by the same X key presses (xdotool): mpv through its own
window, with the keys bound in an input.conf, the preview through a window of the bench's own
(QvPreviewBench --window, KeyedPreviewWindow) with the same keys. The player plays 1.5 s, then
six times seeks to 6 s (1100 Hz), plays 1.2 s, seeks back to 1 s and plays 1.5 s, the first and
the fourth seek to 6 s at the end of a drag (a seek each 16 ms from 2 s to 5 s); then sets the
volume to -20 dB and back, mutes and unmutes, and (the preview alone) sets the balance to the
left and back, 0.8 s apart; last, seeks to 9 s and plays to the end.

Meanwhile the null device's monitor is recorded (parec, 10 ms latency) and each recorded sample
set on the steady clock by the recording's least lag behind it; the middle of the window is
grabbed 100 times a second (ffmpeg x11grab, each grab stamped by the wall clock as it is taken).
Run as root, the recorder and the grabber run at a raised priority, so that a busy machine
starves the players measured, not the measures.

Printed per file and player, in ms from the press, the median and the longest of the six: the
new place heard (the first 10 ms of the recording whose pitch tells 5.9 s or more) and its
first picture on the screen ("---": not within 1.2 s). Then the sync as seen and heard during
plain play (the picture's time less the sound's at each grab, half a picture added for its time
on the screen: the median, and the 90th percentile of its size); the end (the last sound heard
less where the file's end falls at the pace heard before it: negative when the end is cut); the
machine's load over the last minute as the row's play ended; and each level press heard (the
first 10 ms of the right channel past the middle, in dB, between its level before and after;
"---": no change heard). Aim: after a seek each within mpv's, the sync within 40 ms, the levels
within 100 ms.
Needs PULSE_SERVER naming a server whose device is "bench_sink", Xvfb, xdotool and mpv.
Usage: heard.py QvPreviewBench file...
"""
import math
import os
import re
import signal
import statistics
import subprocess
import sys
import tempfile
import threading
import time

RATE = 48000
WINDOW = RATE // 100  # 10 ms
SIZE = (640, 360)
# The grabbed strip, across the middle of both number boxes whatever the picture's shape.
STRIP = (260, 176, 120, 8)
BOXES = (4, 108)  # the two 8x8 squares read in the strip
ROUNDS = 6
DRAG_KEYS = "abcdefghijklmnop"  # 2.0 s to 5.0 s, 0.2 s apart
# The measures' own priority, where it may be raised.
MEASURE = ["nice", "-n", "-10"] if os.geteuid() == 0 else []
LEVEL_KEYS = ("v", "w", "x", "x", "y", "z")
LEVEL_NAMES = ("-20dB", "full", "mute", "unmute", "left", "centre")
INPUT_CONF = "".join("%s seek %.1f absolute exact\n" % (key, 2.0 + 0.2 * i) for i, key in enumerate(DRAG_KEYS)) + \
    "1 seek 1 absolute exact\n6 seek 6 absolute exact\n9 seek 9 absolute exact\n" \
    "v set volume 46.42\nw set volume 100\nx cycle mute\n"  # mpv's volume is cubic: 46.42 % is -20 dB


def wall_to_steady():
    return time.time() - time.monotonic()


class Recorder:
    """The monitor's stereo sound, sample 0 set on the steady clock."""

    def __init__(self):
        self.process = subprocess.Popen(
            MEASURE + ["parec", "--device=bench_sink.monitor", "--latency-msec=10", "--format=s16le", "--rate=%d" % RATE,
             "--channels=2", "--raw"], stdout=subprocess.PIPE)
        self.data = bytearray()
        self.least_lag_start = None
        self.thread = threading.Thread(target=self.read)
        self.thread.start()

    def read(self):
        while True:
            chunk = os.read(self.process.stdout.fileno(), 8192)
            now = time.monotonic()
            if not chunk:
                return
            self.data += chunk
            start = now - (len(self.data) // 4) / RATE
            if self.least_lag_start is None or start < self.least_lag_start:
                self.least_lag_start = start

    def stop(self):
        self.process.terminate()
        self.process.wait()
        self.thread.join()
        samples = memoryview(bytes(self.data[:len(self.data) // 4 * 4])).cast("h")
        return Sound(samples[0::2], samples[1::2], self.least_lag_start)


class Sound:
    def __init__(self, left, right, start):
        self.left, self.right, self.start = left, right, start

    def index(self, at):
        return int((at - self.start) * RATE)

    def file_seconds_at(self, at, span=WINDOW * 2):
        """The chirp's second heard at a steady time, from the crossings' spacing; None in silence."""
        begin = self.index(at) - span // 2
        if begin < 0 or begin + span > len(self.left):
            return None
        window = self.left[begin:begin + span]
        if max(abs(value) for value in window) < 1000:
            return None
        crossings = [i + a / (a - b) for i, (a, b) in enumerate(zip(window, window[1:])) if a < 0 <= b]
        if len(crossings) < 3:
            return None
        hertz = RATE * (len(crossings) - 1) / (crossings[-1] - crossings[0])
        return (hertz - 200) / 150

    def level_db(self, at):
        begin = self.index(at)
        window = self.right[max(begin, 0):max(begin, 0) + WINDOW]
        power = sum(value * value for value in window) / max(len(window), 1)
        return 10 * math.log10(max(power, 1.0) / 32768 ** 2)

    def end(self):
        """The steady time just past the last 10 ms heard."""
        for begin in range(len(self.left) - WINDOW, 0, -WINDOW):
            if max(abs(value) for value in self.left[begin:begin + WINDOW]) >= 1000:
                return self.start + (begin + WINDOW) / RATE
        return None


class Grabber:
    """The middle of the window's two number boxes, read 100 times a second."""

    def __init__(self, display, log_path):
        x, y, width, height = STRIP
        crops = ";".join("[s%d]crop=8:8:%d:0,format=rgb24,showinfo[o%d]" % (i, box, i) for i, box in enumerate(BOXES))
        self.log = open(log_path, "w+")
        self.process = subprocess.Popen(
            MEASURE + ["ffmpeg", "-nostdin", "-loglevel", "info", "-f", "x11grab", "-framerate", "100", "-draw_mouse", "0",
             "-video_size", "%dx%d" % (width, height), "-i", "%s+%d,%d" % (display, x, y), "-copyts",
             "-filter_complex", "[0]split[s0][s1];" + crops, "-map", "[o0]", "-f", "null", "-", "-map", "[o1]", "-f",
             "null", "-"], stderr=self.log)

    def stop(self):
        """Each grab as (steady time, the two boxes' luma)."""
        self.process.send_signal(signal.SIGINT)
        self.process.wait()
        self.log.seek(0)
        offset = wall_to_steady()
        boxes = {}
        for line in self.log:
            found = re.search(r"Parsed_showinfo_(\d+).* n: *(\d+) pts:(\d+) .*mean:\[(\d+)", line)
            if found:
                grab = boxes.setdefault(int(found[2]), {})
                grab["t"] = int(found[3]) / 1e6 - offset
                grab[int(found[1])] = 16 + int(found[4]) * 219 / 255
        self.log.close()
        grabs = []
        for grab in (boxes[n] for n in sorted(boxes)):
            lumas = [grab[key] for key in sorted(key for key in grab if key != "t")]
            if len(lumas) == 2:
                grabs.append((grab["t"], lumas))
        return grabs


def picture_number(lumas):
    units = min(max(round((lumas[0] - 16) / 4), 0), 49)
    return 50 * max(round((lumas[1] - 16) / 25), 0) + units


def frame_rate(path):
    rate = subprocess.run(["ffprobe", "-v", "error", "-select_streams", "v:0", "-show_entries", "stream=avg_frame_rate",
                           "-of", "default=nw=1:nk=1", path], capture_output=True, text=True, check=True).stdout.split()[0]
    numerator, denominator = rate.split("/")
    return int(numerator) / int(denominator)


class Xserver:
    def __init__(self):
        read, write = os.pipe()
        self.process = subprocess.Popen(["Xvfb", "-displayfd", str(write), "-nolisten", "tcp", "-screen", "0",
                                         "%dx%dx24" % SIZE], pass_fds=(write,), stderr=subprocess.DEVNULL)
        os.close(write)
        with os.fdopen(read) as numbers:
            self.display = ":" + numbers.readline().strip()

    def stop(self):
        self.process.terminate()
        self.process.wait()


def press(display, key):
    """The steady time of the press."""
    pressed_at = time.monotonic()
    subprocess.run(["xdotool", "key", key], env=dict(os.environ, DISPLAY=display), check=False)
    return pressed_at


def drive(display, player):
    """Presses through the file as the module's text says; the presses' steady times by kind."""
    environment = dict(os.environ, DISPLAY=display)
    subprocess.run(["xdotool", "search", "--sync", "--onlyvisible", "--name", "^bench$"], env=environment,
                   stdout=subprocess.DEVNULL, timeout=30, check=False)
    subprocess.run(["xdotool", "mousemove", str(SIZE[0] // 2), str(SIZE[1] // 2)], env=environment, check=False)
    time.sleep(1.5)
    presses = {"seek": [], "back": [], "level": [], "end": None}
    for round_ in range(ROUNDS):
        for key in DRAG_KEYS if round_ % 3 == 0 else "":
            press(display, key)
            time.sleep(0.016)
        presses["seek"].append(press(display, "6"))
        time.sleep(1.2)
        presses["back"].append(press(display, "1"))
        time.sleep(1.5)
    for key in LEVEL_KEYS:
        presses["level"].append(press(display, key))
        time.sleep(0.8)
    presses["end"] = press(display, "9")
    try:
        player.wait(timeout=15)
    except subprocess.TimeoutExpired:
        player.terminate()
        player.wait()
    time.sleep(0.3)
    return presses


def first_after(times, values, pressed_at, test, limit=1.2):
    for at, value in zip(times, values):
        if pressed_at <= at < pressed_at + limit and value is not None and test(value):
            return at - pressed_at
    return None


def median_and_longest(seconds):
    waits = [wait if wait is not None else math.inf for wait in seconds]
    return "%s / %s" % (milliseconds(statistics.median(waits)), milliseconds(max(waits)))


def milliseconds(seconds):
    return "%5d" % round(seconds * 1000) if seconds is not None and seconds < math.inf else "  ---"


def figures(sound, grabs, presses, rate, levels):
    new_place = lambda seconds: 5.9 <= seconds < 7.3
    heard, shown = [], []
    for pressed_at in presses["seek"]:
        times = [pressed_at + i / 100 for i in range(120)]
        heard.append(first_after(times, [sound.file_seconds_at(at + 0.005, WINDOW) for at in times], pressed_at,
                                 new_place))
        shown.append(first_after([t for t, _ in grabs], [picture_number(lumas) / rate for _, lumas in grabs],
                                 pressed_at, new_place))
    # Plain play: from 0.5 s after each seek to the next press.
    plain = list(zip(presses["seek"], presses["back"])) + list(zip(presses["back"], presses["seek"][1:] + [presses["level"][0]]))
    plain.append((presses["end"], presses["end"] + 2.5))
    apart = []
    for begin, end in plain:
        for at, lumas in grabs:
            if begin + 0.5 <= at < end:
                seconds = sound.file_seconds_at(at)
                if seconds is not None:
                    apart.append((picture_number(lumas) + 0.5) / rate - seconds)
    sync = "%4d / %3d" % (round(statistics.median(apart) * 1000),
                          round(sorted(abs(a) for a in apart)[int(len(apart) * 0.9)] * 1000)) if apart else "   - /  -"
    # The end: where the file's 12 s fall at the pace heard in the second before its end.
    paces = [at - seconds for at in (presses["end"] + 1.0 + i / 100 for i in range(100))
             if (seconds := sound.file_seconds_at(at)) is not None]
    last = sound.end()
    end = last - (statistics.median(paces) + 12.0) if paces and last else None
    level_figures = []
    for pressed_at in presses["level"][:levels]:
        before = statistics.median(sound.level_db(pressed_at - 0.2 + i / 100) for i in range(18))
        after = statistics.median(sound.level_db(pressed_at + 0.4 + i / 100) for i in range(30))
        middle = (before + after) / 2
        times = [pressed_at + i / 100 for i in range(70)]
        crossed = (lambda db: db < middle) if after < before else (lambda db: db > middle)
        level_figures.append(first_after(times, [sound.level_db(at) for at in times], pressed_at, crossed)
                             if abs(after - before) >= 6 else None)
    return (median_and_longest(heard), median_and_longest(shown), sync,
            milliseconds(end), " ".join(milliseconds(s) for s in level_figures))


def main():
    program, paths = sys.argv[1], sys.argv[2:]
    folder = tempfile.mkdtemp()
    conf = os.path.join(folder, "input.conf")
    with open(conf, "w") as written:
        written.write(INPUT_CONF)
    print("%-18s %-7s %18s %18s %12s %5s %5s   %s" % ("file", "player", "heard med/max (ms)", "shown med/max (ms)",
                                                      "sync med/p90", "end", "load",
                                                      "levels heard (ms): " + " ".join(LEVEL_NAMES)))
    for path in paths:
        rate = frame_rate(path)
        for name in ("preview", "mpv"):
            xserver = Xserver()
            environment = dict(os.environ, DISPLAY=xserver.display, QT_QPA_PLATFORM="xcb")
            recorder = Recorder()
            grabber = Grabber(xserver.display, os.path.join(folder, "grab.log"))
            time.sleep(0.5)
            command = [program, "--window", path] if name == "preview" else [
                "mpv", "--no-config", "--really-quiet", "--no-input-terminal", "--no-input-default-bindings",
                "--input-conf=" + conf, "--ao=pulse", "--vo=x11", "--title=bench", "--geometry=%dx%d+0+0" % SIZE,
                "--no-border", "--osd-level=0", "--no-osd-bar", "--hr-seek=yes", "--keep-open=no", path]
            player = subprocess.Popen(command, env=environment, stdin=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
            presses = drive(xserver.display, player)
            grabs = grabber.stop()
            sound = recorder.stop()
            xserver.stop()
            row = figures(sound, grabs, presses, rate, len(LEVEL_KEYS) if name == "preview" else 4)
            load = "%5.1f" % os.getloadavg()[0]
            print("%-18s %-7s %18s %18s %12s %5s %5s   %s" % ((os.path.basename(path), name) + row[:4] + (load, row[4])),
                  flush=True)


if __name__ == "__main__":
    main()
