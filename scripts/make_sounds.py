#!/usr/bin/env python3
"""Synthesizes the game's sound clips into assets/Sound/ as 16-bit mono WAV files.

Every clip is made here from sine partials and seeded noise, so the output is the same on every
run; the WAVs are committed, and this script is how they are remade.
Usage: scripts/make_sounds.py [output folder]
"""
import math
import random
import struct
import sys
import wave
from pathlib import Path

RATE = 22050


def envelope(t, attack, decay):
    """A fast rise then an exponential fall."""
    if t < attack:
        return t / attack
    return math.exp(-(t - attack) / decay)


def bell(t, freq, decay):
    # Inharmonic partials give a struck, metallic tone.
    parts = ((1.0, 1.0), (2.76, 0.45), (5.40, 0.25), (8.93, 0.12))
    return sum(a * math.sin(2 * math.pi * freq * r * t) * math.exp(-t * r / decay) for r, a in parts)


def button_click():
    n = int(RATE * 0.07)
    rng = random.Random(1)
    out = []
    for i in range(n):
        t = i / RATE
        tone = math.sin(2 * math.pi * (1900 - 9000 * t) * t) * envelope(t, 0.002, 0.012)
        tick = (rng.random() * 2 - 1) * envelope(t, 0.0005, 0.003)
        out.append(0.55 * tone + 0.3 * tick)
    return out


def one_min_passed():
    n = int(RATE * 1.1)
    out = []
    for i in range(n):
        t = i / RATE
        s = 0.5 * bell(t, 1318.5, 0.35)  # E6
        if t >= 0.22:
            s += 0.5 * bell(t - 0.22, 1046.5, 0.45)  # then C6
        out.append(0.45 * s)
    return out


def windflower(seed, base):
    """A short rising whoosh with a bright ping at its end: money flying home."""
    n = int(RATE * 0.36)
    rng = random.Random(seed)
    out = []
    low = 0.0
    for i in range(n):
        t = i / RATE
        # Noise through a one-pole low-pass whose cut-off rises with time.
        cut = 0.04 + 0.5 * (t / 0.36)
        low += cut * ((rng.random() * 2 - 1) - low)
        whoosh = low * math.sin(math.pi * min(t / 0.3, 1.0)) * 0.9
        ping = 0.0
        if t >= 0.18:
            u = t - 0.18
            ping = math.sin(2 * math.pi * base * u) * envelope(u, 0.003, 0.06)
            ping += 0.4 * math.sin(2 * math.pi * base * 2 * u) * envelope(u, 0.003, 0.04)
        out.append(0.5 * whoosh + 0.35 * ping)
    return out


def write(path, samples):
    peak = max(1e-9, max(abs(s) for s in samples))
    scale = 0.89 / peak
    with wave.open(str(path), "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(RATE)
        w.writeframes(b"".join(struct.pack("<h", int(round(s * scale * 32767))) for s in samples))


def main():
    out = Path(sys.argv[1]) if len(sys.argv) > 1 else Path(__file__).resolve().parent.parent / "assets" / "Sound"
    out.mkdir(parents=True, exist_ok=True)
    clips = {
        "button_click": button_click(),
        "one_min_passed": one_min_passed(),
        "windflower": windflower(11, 1568.0),
        "windflower01": windflower(12, 1760.0),
        "windflower02": windflower(13, 1975.5),
        "windflower03": windflower(14, 2093.0),
    }
    for name, samples in clips.items():
        write(out / (name + ".wav"), samples)
        print(out / (name + ".wav"))


if __name__ == "__main__":
    main()
