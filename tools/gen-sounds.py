#!/usr/bin/python3
"""Synthesises the game's sound set: effects as WAV files (16-bit PCM, 44.1 kHz), music as Ogg Vorbis.

Effects use only the Python standard library (wave, math, random, struct) and come out the same on every
run, so they can be regenerated and compared. Effects are mono (3D sounds must be mono). The music loops
(gen_music.py, stereo) need Debian's python3-numpy and are encoded with oggenc (vorbis-tools); the
encoder's output may differ between its versions.

    tools/gen-sounds.py [--out content/sounds] [--only NAME ...] [--list]
"""
import argparse
import math
import os
import random
import struct
import sys
import wave

RATE = 44100


# ---- Building blocks --------------------------------------------------------------------------

def silence(seconds):
    return [0.0] * int(seconds * RATE)


def tone(freq, seconds, shape="sine", freq_end=None, phase=0.0):
    """A periodic wave whose frequency glides linearly from freq to freq_end."""
    n = int(seconds * RATE)
    out = []
    f1 = freq if freq_end is None else freq_end
    p = phase
    for i in range(n):
        f = freq + (f1 - freq) * (i / max(n - 1, 1))
        p += f / RATE
        x = p - math.floor(p)
        if shape == "sine":
            v = math.sin(2 * math.pi * x)
        elif shape == "square":
            v = 1.0 if x < 0.5 else -1.0
        elif shape == "triangle":
            v = 1 - 4 * abs(((x + 0.25) % 1.0) - 0.5)  # starts at 0, like the sine
        else:  # saw
            v = 2 * x - 1
        out.append(v)
    return out


def noise(seconds, seed, colour=0.0):
    """White noise, low-passed by `colour` (0 white .. 0.99 dull)."""
    rng = random.Random(seed)
    out, last = [], 0.0
    for _ in range(int(seconds * RATE)):
        last = colour * last + (1 - colour) * rng.uniform(-1, 1)
        out.append(last)
    return out


def attack(samples, seconds=0.004):
    """A short linear fade-in, so a note that starts at full level does not click."""
    n = max(1, int(seconds * RATE))
    return [v * min(1.0, i / n) for i, v in enumerate(samples)]


def exp_decay(samples, seconds):
    """Exponential fade with the given time constant."""
    return [v * math.exp(-i / (seconds * RATE)) for i, v in enumerate(samples)]


def mix(*tracks):
    n = max(len(t) for t in tracks)
    out = [0.0] * n
    for t in tracks:
        for i, v in enumerate(t):
            out[i] += v
    return out


def gain(samples, g):
    return [v * g for v in samples]


def concat(*parts):
    out = []
    for p in parts:
        out.extend(p)
    return out


def lowpass(samples, cutoff, start=0.0):
    k = 1 - math.exp(-2 * math.pi * cutoff / RATE)
    out, y = [], start
    for v in samples:
        y += k * (v - y)
        out.append(y)
    return out


def lowpass_loop(samples, cutoff):
    """Low-pass for a loop: the filter starts where the loop's end leaves it, so the seam is smooth."""
    warm = lowpass(samples, cutoff)
    return lowpass(samples, cutoff, warm[-1])


def fade_edges(samples, seconds=0.004):
    n = int(seconds * RATE)
    out = list(samples)
    for i in range(min(n, len(out))):
        out[i] *= i / n
        out[-1 - i] *= i / n
    return out


def normalise(samples, peak=0.8):
    top = max((abs(v) for v in samples), default=0.0)
    return samples if top == 0 else [v * peak / top for v in samples]


# ---- The sound set ----------------------------------------------------------------------------

def footstep(seed):
    thump = exp_decay(tone(90 + seed * 7, 0.09, "sine", 50), 0.025)
    scuff = exp_decay(lowpass(noise(0.09, seed, 0.3), 3000), 0.012)
    return normalise(mix(gain(thump, 0.8), gain(scuff, 0.5)), 0.6)


def whoosh(seconds, seed, start, end):
    n = noise(seconds, seed, 0.6)
    env = [math.sin(math.pi * i / len(n)) ** 2 for i in range(len(n))]
    swept = []
    for i, v in enumerate(lowpass(n, start)):
        swept.append(v * env[i])
    return normalise(mix(swept, gain(tone(start / 8, seconds, "sine", end / 8), 0.2)), 0.6)


def impact(seed, pitch=1.0, bright=2500):
    body = exp_decay(tone(70 * pitch, 0.25, "sine", 40 * pitch), 0.06)
    crack = exp_decay(attack(lowpass(noise(0.25, seed, 0.1), bright), 0.0015), 0.03)
    return normalise(mix(body, gain(crack, 0.7)), 0.8)


def chime(notes, step=0.07, tail=0.35, shape="triangle"):
    parts = []
    for k, f in enumerate(notes):
        t = exp_decay(attack(tone(f, step * (len(notes) - k) + tail, shape)), tail / 2.5)
        parts.append(concat(silence(step * k), t))
    return normalise(fade_edges(mix(*parts)), 0.7)


def engine_loop(base, seconds, wobble, seed):
    """A seamless loop: whole numbers of cycles of the wobble and the hum."""
    n = int(seconds * RATE)
    rng = random.Random(seed)
    hum, phase = [], 0.0
    for i in range(n):
        t = i / RATE
        phase += base * (1 + 0.03 * math.sin(2 * math.pi * wobble * t)) / RATE
        v = (math.sin(2 * math.pi * phase) + 0.4 * math.sin(2 * math.pi * base * 2 * t)
             + 0.15 * rng.uniform(-1, 1))
        hum.append(v)
    return normalise(lowpass_loop(hum, 2500), 0.45)


def sparkle(seconds, seed, count, low=88, high=100, level=0.5):
    """Many tiny high bell notes scattered over `seconds`: glitter, coins raining down."""
    rng = random.Random(seed)
    out = [0.0] * int((seconds + 0.3) * RATE)
    for k in range(count):
        start = int(rng.uniform(0, seconds) * RATE)
        f = 440.0 * 2 ** ((rng.randrange(low, high) - 69) / 12)
        note = exp_decay(attack(tone(f, 0.25, "sine")), 0.05)
        g = level * rng.uniform(0.5, 1.0)
        for i, v in enumerate(note):
            if start + i < len(out):
                out[start + i] += g * v
    return out


def boing(f0, f1, seconds, seed):
    """A springy up-sweep with a little air: the pole flinging the runner up."""
    body = exp_decay(attack(tone(f0, seconds, "sine", f1)), seconds / 2.5)
    air = whoosh(seconds, seed, 1800, 4500)
    return normalise(mix(body, gain(air, 0.35)), 0.7)


def bonk(seed, pitch=1.0):
    """A soft cartoon knock: a rounded thump that drops in pitch, with a short woody click."""
    body = exp_decay(attack(tone(320 * pitch, 0.22, "sine", 140 * pitch), 0.002), 0.05)
    wood = exp_decay(attack(tone(900 * pitch, 0.05, "triangle", 600 * pitch), 0.001), 0.01)
    tick = exp_decay(lowpass(noise(0.05, seed, 0.2), 2500), 0.008)
    return normalise(mix(body, gain(wood, 0.4), gain(tick, 0.3)), 0.75)


def pluck(freq, seconds=0.35):
    """A marimba-like note: a sine with a quickly fading octave-and-a-fifth partial."""
    fundamental = exp_decay(attack(tone(freq, seconds, "sine"), 0.002), seconds / 3)
    partial = exp_decay(attack(tone(freq * 3, seconds, "sine"), 0.002), seconds / 12)
    return normalise(mix(fundamental, gain(partial, 0.35)), 0.7)


def C(*midi):
    return [440.0 * 2 ** ((m - 69) / 12) for m in midi]


SOUNDS = {
    # runner
    "footstep_01": lambda: footstep(1),
    "footstep_02": lambda: footstep(2),
    "footstep_03": lambda: footstep(3),
    "footstep_04": lambda: footstep(4),
    "jump_01": lambda: whoosh(0.25, 11, 1500, 4000),
    "jump_02": lambda: whoosh(0.28, 12, 1200, 3500),
    "landing_01": lambda: impact(21, 1.0, 1800),
    "landing_02": lambda: impact(22, 0.9, 1500),
    "wall_hit_01": lambda: impact(31, 1.4, 4000),
    "wall_hit_02": lambda: impact(32, 1.2, 5000),
    "start_climbing": lambda: whoosh(0.35, 41, 800, 3000),
    "climb_01": lambda: normalise(exp_decay(tone(300, 0.08, "triangle", 200), 0.02), 0.5),
    "climb_02": lambda: normalise(exp_decay(tone(340, 0.08, "triangle", 220), 0.02), 0.5),
    # pole
    "pole_plant": lambda: impact(51, 2.0, 6000),
    "pole_release": lambda: whoosh(0.2, 52, 2000, 5000),
    "pole_grind_start": lambda: normalise(mix(exp_decay(lowpass(noise(0.3, 53, 0.05), 2500), 0.1),
                                              gain(exp_decay(tone(1800, 0.3, "triangle", 1200), 0.12), 0.4)), 0.6),
    "pole_action_stop": lambda: normalise(exp_decay(tone(600, 0.2, "triangle", 300), 0.06), 0.5),
    "pole_piece_detach_01": lambda: impact(55, 3.0, 7000),
    "pole_piece_detach_02": lambda: impact(56, 3.3, 7000),
    "engine_glide_loop": lambda: engine_loop(110, 2.0, 2.0, 61),
    "engine_grind_loop": lambda: engine_loop(220, 2.0, 8.0, 62),
    # pickups and cues
    "pickup_gem_01": lambda: chime(C(84, 88, 91)),
    "pickup_gem_02": lambda: chime(C(86, 89, 93)),
    "pickup_key": lambda: chime(C(79, 84, 88, 91, 96), 0.05, 0.5, "sine"),
    "pickup_pole_piece": lambda: chime(C(72, 79, 84), 0.05, 0.2, "triangle"),
    "cue_fall_death": lambda: normalise(exp_decay(tone(500, 1.0, "triangle", 80), 0.4), 0.7),
    "cue_saw_death": lambda: normalise(mix(gain(exp_decay(lowpass(noise(0.6, 71, 0.3), 2500), 0.12), 0.6),
                                           exp_decay(attack(tone(700, 0.6, "triangle", 180)), 0.25)), 0.7),
    "cue_piece_cut": lambda: impact(72, 2.5, 8000),
    "cue_level_complete": lambda: chime(C(72, 76, 79, 84, 88), 0.12, 0.8),
    "jackpot_step": lambda: chime(C(76, 83), 0.06, 0.3),
    "finisher_01": lambda: chime(C(72, 79, 84), 0.1, 0.6),
    "finisher_02": lambda: chime(C(74, 81, 86), 0.1, 0.6),
    "finisher_03": lambda: chime(C(76, 83, 88), 0.1, 0.6),
    "finisher_04": lambda: chime(C(77, 84, 89), 0.1, 0.7),
    "finisher_05": lambda: chime(C(79, 86, 91, 96), 0.1, 0.9),
    "vault_01": lambda: boing(220, 700, 0.32, 57),
    "vault_02": lambda: boing(247, 780, 0.30, 58),
    "obstacle_hit_01": lambda: bonk(33, 1.0),
    "obstacle_hit_02": lambda: bonk(34, 0.85),
    "powerup": lambda: normalise(mix(chime(C(72, 76, 79, 84, 88, 91), 0.045, 0.45, "sine"),
                                     gain(exp_decay(attack(tone(300, 0.5, "sine", 1200)), 0.25), 0.3),
                                     gain(sparkle(0.5, 75, 10), 0.5)), 0.7),
    "finish_block_01": lambda: pluck(C(84)[0]),
    "finish_block_02": lambda: pluck(C(88)[0]),
    "finish_block_03": lambda: pluck(C(91)[0]),
    "jackpot": lambda: normalise(mix(chime(C(72, 76, 79, 84, 88, 91, 96), 0.07, 1.0, "triangle"),
                                     gain(sparkle(1.2, 76, 24), 0.6)), 0.75),
    "gem_shower": lambda: normalise(fade_edges(sparkle(1.4, 77, 40, 84, 98, 0.6)), 0.6),
    # track
    "spring": lambda: normalise(exp_decay(tone(200, 0.4, "sine", 900), 0.15), 0.7),
    "fragile_break": lambda: normalise(mix(exp_decay(lowpass(noise(0.5, 81, 0.2), 3500), 0.12),
                                           impact(82, 0.7, 3000)), 0.7),
    "surface_rumble": lambda: normalise(lowpass(noise(0.6, 83, 0.8), 400), 0.5),
    # interface
    "ui_open": lambda: chime(C(79, 86), 0.04, 0.15, "sine"),
    "ui_close": lambda: chime(C(86, 79), 0.04, 0.15, "sine"),
    "ui_press_to_start": lambda: chime(C(72, 79, 84), 0.05, 0.25),
    "ui_claim": lambda: chime(C(84, 88, 91, 96), 0.05, 0.4),
    "ui_click": lambda: normalise(exp_decay(attack(tone(1500, 0.05, "sine", 900), 0.001), 0.012), 0.45),
    "menu_settings_open": lambda: chime(C(67, 74), 0.05, 0.2, "sine"),
    "menu_back": lambda: chime(C(74, 67), 0.05, 0.2, "sine"),
}

# Music: stereo loops written as Ogg Vorbis.
MUSIC = ["music_menu", "music_gameplay_01", "music_gameplay_02"]
OGG_QUALITY = "3"


def write_wav(path, channels):
    frames = len(channels[0])
    data = bytearray()
    for i in range(frames):
        for ch in channels:
            v = max(-1.0, min(1.0, ch[i]))
            data += struct.pack("<h", int(round(v * 32767)))
    with wave.open(path, "wb") as w:
        w.setnchannels(len(channels))
        w.setsampwidth(2)
        w.setframerate(RATE)
        w.writeframes(bytes(data))


def write_ogg(path, channels):
    import subprocess
    import tempfile
    with tempfile.TemporaryDirectory() as tmp:
        wav = os.path.join(tmp, "music.wav")
        write_wav_fast(wav, channels)
        subprocess.run(["oggenc", "--quiet", "-q", OGG_QUALITY, "-o", path, wav], check=True)


def write_wav_fast(path, channels):
    import numpy as np
    data = np.empty(len(channels[0]) * len(channels), dtype="<i2")
    for k, ch in enumerate(channels):
        data[k::len(channels)] = np.round(np.clip(np.asarray(ch), -1.0, 1.0) * 32767)
    with wave.open(path, "wb") as w:
        w.setnchannels(len(channels))
        w.setsampwidth(2)
        w.setframerate(RATE)
        w.writeframes(data.tobytes())


def main(argv):
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--out", default=os.path.join(os.path.dirname(__file__), "..", "content", "sounds"))
    parser.add_argument("--only", nargs="*", help="names to generate (default: all)")
    parser.add_argument("--list", action="store_true", help="print the names and stop")
    args = parser.parse_args(argv)
    if args.list:
        print("\n".join(list(SOUNDS) + MUSIC))
        return 0
    names = args.only or list(SOUNDS) + MUSIC
    unknown = [n for n in names if n not in SOUNDS and n not in MUSIC]
    if unknown:
        print("unknown sounds: " + ", ".join(unknown), file=sys.stderr)
        return 2
    os.makedirs(args.out, exist_ok=True)
    for name in names:
        if name in MUSIC:
            sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
            import gen_music
            channels = gen_music.TRACKS[name]()
            write_ogg(os.path.join(args.out, name + ".ogg"), channels)
            print(f"{name}.ogg  {len(channels[0]) / RATE:.2f} s  {len(channels)} ch")
            continue
        result = SOUNDS[name]()
        channels = result if isinstance(result[0], list) else [fade_edges(result)]
        write_wav(os.path.join(args.out, name + ".wav"), channels)
        print(f"{name}.wav  {len(channels[0]) / RATE:.2f} s  {len(channels)} ch")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
