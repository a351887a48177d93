"""The game's music: three seamless stereo loops composed in code (chords, bass line, melody, drums).

Used by gen-sounds.py. Each track is a list of bars; every note is rendered into a buffer exactly one loop long
and wraps around its end, so a note or echo that rings past the last bar continues at the first and the loop
has no seam. Needs numpy (Debian: python3-numpy).
"""
import numpy as np

RATE = 44100


def midi_hz(m):
    return 440.0 * 2.0 ** ((m - 69) / 12.0)


class Track:
    def __init__(self, bpm, bars, beats_per_bar=4):
        self.beat = int(round(60.0 / bpm * RATE))
        self.bar = self.beat * beats_per_bar
        self.bars = bars
        self.n = self.bar * bars
        self.left = np.zeros(self.n)
        self.right = np.zeros(self.n)

    def at(self, bar, beat):
        return int(bar * self.bar + beat * self.beat)

    def place(self, start, signal, pan=0.0, gain=1.0):
        """Adds `signal` from sample `start`, wrapping past the loop's end; pan -1 left .. 1 right."""
        idx = (start + np.arange(len(signal))) % self.n
        angle = (pan + 1.0) * np.pi / 4.0
        np.add.at(self.left, idx, signal * gain * np.cos(angle))
        np.add.at(self.right, idx, signal * gain * np.sin(angle))

    def echo(self, source_left, source_right, delay, feedback, repeats, cross=True):
        """Circular echo of a dry bus, ping-ponging between the sides."""
        l, r = np.zeros(self.n), np.zeros(self.n)
        g = 1.0
        for k in range(1, repeats + 1):
            g *= feedback
            dl = np.roll(source_left, delay * k)
            dr = np.roll(source_right, delay * k)
            if cross and k % 2 == 1:
                dl, dr = dr, dl
            l += g * dl
            r += g * dr
        return l, r


def env_adsr(n, attack, decay, sustain, release, hold=None):
    """Attack, decay to sustain, hold, release (seconds); n samples in all."""
    t = np.arange(n) / RATE
    hold_end = (hold if hold is not None else n / RATE - release)
    e = np.where(t < attack, t / max(attack, 1e-4),
                 sustain + (1 - sustain) * np.exp(-(t - attack) / max(decay, 1e-4)))
    rel = np.clip((t - hold_end) / max(release, 1e-4), 0, 1)
    return e * (1 - rel) ** 2


def additive(freq, seconds, partials, detune=0.0, vibrato=0.0, vib_rate=5.0, seed=0):
    """A sum of harmonics [(multiple, amplitude), ...]; optional second voice detuned by `detune` cents."""
    n = int(seconds * RATE)
    t = np.arange(n) / RATE
    rng = np.random.default_rng(seed)
    phase_mod = vibrato * np.sin(2 * np.pi * vib_rate * t) * np.clip(t / 0.3, 0, 1)
    out = np.zeros(n)
    voices = [0.0] if detune == 0 else [-detune / 2, detune / 2]
    for cents in voices:
        f = freq * 2 ** (cents / 1200.0)
        for mult, amp in partials:
            if f * mult > RATE / 2.2:
                continue
            out += amp * np.sin(2 * np.pi * f * mult * t + mult * phase_mod + rng.uniform(0, 2 * np.pi))
    return out / len(voices)


SAW = [(k, 1.0 / k) for k in range(1, 9)]
SOFT_SAW = [(k, 1.0 / k ** 1.6) for k in range(1, 7)]
TRIANGLE = [(k, 1.0 / k ** 2) for k in (1, 3, 5, 7)]
ORGAN = [(1, 1.0), (2, 0.45), (3, 0.2), (4, 0.1)]
BELL = [(1, 1.0), (2.76, 0.35), (5.4, 0.12)]
EPIANO = [(1, 1.0), (2, 0.3), (3, 0.08), (7, 0.02)]


def noise(n, seed):
    return np.random.default_rng(seed).uniform(-1, 1, n)


def highpass(x, amount=0.85):
    """First difference mixed back: brightens noise for hats (not a real filter, cheap and stateless)."""
    y = np.empty_like(x)
    y[0] = x[0]
    y[1:] = x[1:] - amount * x[:-1]
    return y


def smooth(x, width):
    """Moving average: a gentle FIR low-pass."""
    if width <= 1:
        return x
    k = np.ones(width) / width
    return np.convolve(x, k, mode="same")


# ---- Drums --------------------------------------------------------------------------------------

def kick(level=1.0, punch=1.0):
    n = int(0.35 * RATE)
    t = np.arange(n) / RATE
    f = 48 + 110 * punch * np.exp(-t / 0.035)
    phase = 2 * np.pi * np.cumsum(f) / RATE
    body = np.sin(phase) * np.exp(-t / 0.16)
    click = smooth(noise(n, 5), 3) * np.exp(-t / 0.004) * 0.3
    return level * (body + click)


def snare(level=1.0, seed=7):
    n = int(0.3 * RATE)
    t = np.arange(n) / RATE
    tone = np.sin(2 * np.pi * 190 * t) * np.exp(-t / 0.05) * 0.6
    rattle = smooth(highpass(noise(n, seed), 0.5), 2) * np.exp(-t / 0.09)
    return level * (tone + 0.8 * rattle)


def clap(level=1.0, seed=9):
    n = int(0.25 * RATE)
    t = np.arange(n) / RATE
    burst = np.zeros(n)
    for k, d in enumerate((0.0, 0.011, 0.022)):
        s = int(d * RATE)
        burst[s:] += np.exp(-(t[: n - s]) / (0.008 if k < 2 else 0.07))
    return level * smooth(highpass(noise(n, seed), 0.7), 2) * burst * 0.8


def hat(level=1.0, open_=False, seed=11):
    n = int((0.22 if open_ else 0.06) * RATE)
    t = np.arange(n) / RATE
    return level * smooth(highpass(highpass(noise(n, seed), 0.95), 0.95), 2) * np.exp(-t / (0.07 if open_ else 0.014)) * 0.25


def shaker(level=1.0, seed=13):
    n = int(0.08 * RATE)
    t = np.arange(n) / RATE
    e = np.clip(t / 0.01, 0, 1) * np.exp(-t / 0.025)
    return level * highpass(noise(n, seed), 0.9) * e * 0.25


# ---- Pitched instruments --------------------------------------------------------------------

def pad(chord, seconds, level=1.0, partials=SOFT_SAW, seed=0):
    out = 0
    for i, m in enumerate(chord):
        out = out + additive(midi_hz(m), seconds, partials, detune=9, seed=seed + i)
    n = len(out)
    return level * out * env_adsr(n, 0.35, 1.5, 0.8, 0.5) / len(chord)


def bass_note(m, seconds, level=1.0, partials=SAW):
    sig = additive(midi_hz(m), seconds, partials[:5])
    return level * sig * env_adsr(len(sig), 0.006, 0.25, 0.55, 0.05)


def lead_note(m, seconds, level=1.0, partials=TRIANGLE, vibrato=0.002):
    sig = additive(midi_hz(m), seconds + 0.25, partials, vibrato=vibrato * 2 * np.pi * midi_hz(m) / 6)
    return level * sig * env_adsr(len(sig), 0.012, 0.35, 0.55, 0.22, hold=seconds)


def bell_note(m, seconds, level=1.0):
    sig = additive(midi_hz(m), seconds + 1.2, BELL)
    t = np.arange(len(sig)) / RATE
    return level * sig * np.clip(t / 0.003, 0, 1) * np.exp(-t / 0.55)


def pluck_note(m, seconds, level=1.0, partials=EPIANO):
    sig = additive(midi_hz(m), seconds + 0.4, partials)
    t = np.arange(len(sig)) / RATE
    return level * sig * np.clip(t / 0.006, 0, 1) * np.exp(-t / 0.22)


# ---- Composition helpers --------------------------------------------------------------------

CHORDS = {"maj": [0, 4, 7], "min": [0, 3, 7], "sus": [0, 5, 7], "maj7": [0, 4, 7, 11], "min7": [0, 3, 7, 10],
          "add9": [0, 4, 7, 14]}


def chord_tones(root, quality):
    return [root + i for i in CHORDS[quality]]


def voice(chord, low=55, high=72):
    """Closest inversion of a chord within [low, high)."""
    out = []
    for m in chord:
        while m < low:
            m += 12
        while m >= high:
            m -= 12
        out.append(m)
    return sorted(out)


def render_melody(track, notes, make, pan, gain):
    """notes: (bar, beat, length in beats, midi) in track time."""
    for bar, beat, length, m in notes:
        if m is None:
            continue
        track.place(track.at(bar, beat), make(m, length * track.beat / RATE), pan, gain)


def master(track, peak=0.85, drive=1.3):
    left, right = track.left, track.right
    top = max(np.max(np.abs(left)), np.max(np.abs(right)), 1e-9)
    left, right = np.tanh(drive * left / top) / np.tanh(drive), np.tanh(drive * right / top) / np.tanh(drive)
    return [list(peak * left), list(peak * right)]


# ---- The tracks -----------------------------------------------------------------------------

def menu_theme():
    """Calm and warm, 92 BPM: electric piano chords, a bell melody with echoes, soft bass, brushed beat."""
    tr = Track(92, 16)
    prog = [(57, "min7"), (53, "maj7"), (48, "add9"), (55, "sus"), (57, "min7"), (53, "maj7"), (50, "min7"),
            (55, "maj")]
    pad_l, pad_r = np.zeros(tr.n), np.zeros(tr.n)
    for bar in range(16):
        root, q = prog[bar % 8]
        tones = chord_tones(root, q)
        v = voice(tones, 55, 74)
        # pad under everything
        tr.place(tr.at(bar, 0), pad(v, 4 * tr.beat / RATE + 0.4, 0.55, seed=bar), 0.0, 0.5)
        # electric piano: chord on 1, broken on the "and" of 2 and on 4
        for beat, sub in ((0, v), (1.5, v[1:]), (3, v[:2])):
            for i, m in enumerate(sub):
                tr.place(tr.at(bar, beat) + i * 220, pluck_note(m, 0.6, 0.22), -0.35 + 0.2 * i, 1.0)
        # bass: root on 1, fifth on 3, passing note into the next bar
        nxt = prog[(bar + 1) % 8][0]
        b = root - 12 if root >= 48 else root
        tr.place(tr.at(bar, 0), bass_note(b, tr.beat * 1.8 / RATE, 0.55, SOFT_SAW), 0.0)
        tr.place(tr.at(bar, 2), bass_note(b + 7, tr.beat * 1.2 / RATE, 0.45, SOFT_SAW), 0.0)
        tr.place(tr.at(bar, 3.5), bass_note((nxt - 12 if nxt >= 48 else nxt) + 2, tr.beat * 0.45 / RATE, 0.35,
                                            SOFT_SAW), 0.0)
        # brushed beat: soft kick 1 and the "and" of 2, rim on 3 (from bar 2), shaker sixteenths
        if bar >= 1:
            tr.place(tr.at(bar, 0), kick(0.55, 0.6), 0.0)
            tr.place(tr.at(bar, 2.5 if bar % 2 else 1.5), kick(0.35, 0.5), 0.0)
            tr.place(tr.at(bar, 2), snare(0.28, 20 + bar), 0.1)
        for s in range(16):
            accent = 1.0 if s % 4 == 2 else 0.55
            tr.place(tr.at(bar, s / 4.0), shaker(0.6 * accent, 30 + s), 0.45)
    # bell melody in two eight-bar phrases, the second an answer to the first
    a = [(0, 0, 1.5, 76), (0, 1.5, 0.5, 74), (0, 2, 2, 72), (1, 0, 1, 72), (1, 1, 1, 69), (1, 2, 2, 76),
         (2, 0, 1.5, 79), (2, 1.5, 0.5, 76), (2, 2, 1, 74), (2, 3, 1, 72), (3, 0, 3, 74),
         (4, 0, 1.5, 76), (4, 1.5, 0.5, 74), (4, 2, 2, 72), (5, 0, 1, 72), (5, 1, 1, 76), (5, 2, 2, 81),
         (6, 0, 1, 79), (6, 1, 1, 77), (6, 2, 1, 74), (6, 3, 1, 72), (7, 0, 3.5, 71)]
    b = [(8, 0, 1, 81), (8, 1, 1, 79), (8, 2, 2, 76), (9, 0, 1.5, 77), (9, 1.5, 0.5, 76), (9, 2, 2, 72),
         (10, 0, 1, 72), (10, 1, 1, 74), (10, 2, 1, 76), (10, 3, 1, 79), (11, 0, 3, 79),
         (12, 0, 1, 81), (12, 1, 1, 79), (12, 2, 2, 76), (13, 0, 1.5, 77), (13, 1.5, 0.5, 81), (13, 2, 2, 84),
         (14, 0, 1, 83), (14, 1, 1, 79), (14, 2, 1, 77), (14, 3, 1, 74), (15, 0, 2, 76), (15, 2, 2, None)]
    dry = Track(92, 16)
    render_melody(dry, a + b, lambda m, s: bell_note(m, s, 0.42), 0.15, 1.0)
    el, er = tr.echo(dry.left, dry.right, int(tr.beat * 0.75), 0.38, 4)
    tr.left += dry.left + el
    tr.right += dry.right + er
    return master(tr, 0.8, 1.1)


def drive_groove(tr, bar, fill):
    """Four-on-the-floor with claps on 2 and 4, offbeat open hats, closed-hat sixteenths and a fill."""
    for beat in range(4):
        tr.place(tr.at(bar, beat), kick(0.95), 0.0)
        tr.place(tr.at(bar, beat + 0.5), hat(0.55, True, 40 + beat), 0.3)
    for beat in (1, 3):
        tr.place(tr.at(bar, beat), clap(0.7, 50 + bar), -0.1)
        tr.place(tr.at(bar, beat), snare(0.35, 60 + bar), 0.05)
    for s in range(16):
        tr.place(tr.at(bar, s / 4.0), hat(0.32 if s % 2 else 0.45, False, 70 + s), -0.35)
    if fill:
        for s in (12, 13, 14, 15):
            tr.place(tr.at(bar, s / 4.0), snare(0.22 + 0.08 * (s - 12), 90 + s), 0.1 * (s - 13))


def gameplay_bright():
    """Upbeat and sunny, 124 BPM in C major: I-V-vi-IV with a syncopated bass, arpeggio and a hooky lead."""
    tr = Track(124, 16)
    prog = [(48, "maj"), (55, "maj"), (57, "min"), (53, "maj")]
    for bar in range(16):
        root, q = prog[bar % 4]
        v = voice(chord_tones(root, q), 60, 76)
        tr.place(tr.at(bar, 0), pad(v, 4 * tr.beat / RATE + 0.3, 0.5, seed=100 + bar), 0.0, 0.45)
        # bass: eighths with an octave jump and a push before the next bar
        b = root - 12 if root >= 48 else root
        pattern = [(0, 0), (0.75, 0), (1.5, 12), (2, 0), (2.75, 0), (3.5, 12)]
        for beat, octave in pattern:
            tr.place(tr.at(bar, beat), bass_note(b + octave, tr.beat * 0.5 / RATE, 0.7), 0.0)
        # arpeggio: chord tones up and down in sixteenths, panned right
        arp = v + [v[0] + 12] + v[::-1][1:]
        for s in range(16):
            m = arp[s % len(arp)] + 12
            tr.place(tr.at(bar, s / 4.0), pluck_note(m, 0.15, 0.11, ORGAN), 0.5)
        if bar >= 2:
            drive_groove(tr, bar, fill=bar in (7, 15))
        else:
            tr.place(tr.at(bar, 0), kick(0.8), 0.0)
            for s in range(0, 16, 2):
                tr.place(tr.at(bar, s / 4.0), hat(0.35, False, 80 + s), -0.3)
    hook = [(0, 0, 0.5, 79), (0, 0.5, 0.5, 76), (0, 1, 1, 72), (0, 2.5, 0.5, 74), (0, 3, 1, 76),
            (1, 0, 0.5, 74), (1, 0.5, 0.5, 71), (1, 1, 1.5, 67), (1, 3, 0.5, 71), (1, 3.5, 0.5, 74),
            (2, 0, 0.5, 76), (2, 0.5, 0.5, 72), (2, 1, 1, 69), (2, 2.5, 0.5, 72), (2, 3, 1, 76),
            (3, 0, 1, 77), (3, 1, 0.5, 76), (3, 1.5, 0.5, 74), (3, 2, 2, 72)]
    answer = [(0, 0, 0.5, 84), (0, 0.5, 0.5, 83), (0, 1, 1, 79), (0, 2.5, 0.5, 76), (0, 3, 1, 79),
              (1, 0, 0.5, 83), (1, 0.5, 0.5, 79), (1, 1, 1.5, 74), (1, 3, 1, 71),
              (2, 0, 0.5, 72), (2, 0.5, 0.5, 76), (2, 1, 0.5, 81), (2, 1.5, 0.5, 79), (2, 2, 1, 76), (2, 3, 1, 72),
              (3, 0, 1, 77), (3, 1, 1, 76), (3, 2, 1, 74), (3, 3, 1, 71)]
    notes = []
    for start, phrase in ((4, hook), (8, hook), (12, answer)):
        notes += [(start + bar, beat, length, m) for bar, beat, length, m in phrase]
    dry = Track(124, 16)
    render_melody(dry, notes, lambda m, s: lead_note(m, s, 0.34, TRIANGLE), -0.1, 1.0)
    el, er = tr.echo(dry.left, dry.right, int(tr.beat * 0.75), 0.3, 3)
    tr.left += dry.left + el
    tr.right += dry.right + er
    return master(tr, 0.82, 1.4)


def gameplay_adventure():
    """Driving and a little heroic, 112 BPM in D minor: i-VI-III-VII, pulsing bass, square lead, big toms."""
    tr = Track(112, 16)
    prog = [(50, "min"), (46, "maj"), (53, "maj"), (48, "maj")]
    for bar in range(16):
        root, q = prog[bar % 4]
        v = voice(chord_tones(root, q), 57, 74)
        tr.place(tr.at(bar, 0), pad(v, 4 * tr.beat / RATE + 0.3, 0.55, SAW, seed=200 + bar), 0.0, 0.4)
        b = root - 12 if root >= 46 else root
        for e in range(8):
            octave = 12 if e in (3, 7) else 0
            tr.place(tr.at(bar, e / 2.0), bass_note(b + octave, tr.beat * 0.42 / RATE, 0.62 if e % 2 == 0 else 0.5),
                     0.0)
        # stabs on the offbeats of 2 and 4
        for beat in (1.5, 3.5):
            for i, m in enumerate(v):
                tr.place(tr.at(bar, beat), pluck_note(m + 12, 0.12, 0.1, SOFT_SAW), -0.5 + 0.5 * i)
        # beat: kick on 1, 2.5 and 3; snare 2 and 4; hats eighths; toms into every fourth bar
        if bar >= 1:
            for beat in (0, 1.75, 2.5):
                tr.place(tr.at(bar, beat), kick(0.9), 0.0)
            for beat in (1, 3):
                tr.place(tr.at(bar, beat), snare(0.65, 300 + bar), 0.05)
            for e in range(8):
                tr.place(tr.at(bar, e / 2.0), hat(0.42 if e % 2 else 0.3, e == 7, 310 + e), 0.35)
        if bar % 4 == 3:
            for k, beat in enumerate((3, 3.25, 3.5, 3.75)):
                tom = bass_note(62 - 3 * k, 0.18, 0.5, TRIANGLE)
                tr.place(tr.at(bar, beat), tom * np.exp(-np.arange(len(tom)) / (0.08 * RATE)), -0.3 + 0.2 * k)
    theme = [(0, 0, 1.5, 74), (0, 1.5, 0.5, 77), (0, 2, 1, 76), (0, 3, 1, 74),
             (1, 0, 1.5, 70), (1, 1.5, 0.5, 74), (1, 2, 2, 77),
             (2, 0, 1.5, 72), (2, 1.5, 0.5, 76), (2, 2, 1, 77), (2, 3, 1, 79),
             (3, 0, 2, 76), (3, 2, 1, 72), (3, 3, 1, 69)]
    climb = [(0, 0, 1, 81), (0, 1, 0.5, 79), (0, 1.5, 0.5, 77), (0, 2, 1, 76), (0, 3, 1, 74),
             (1, 0, 1, 77), (1, 1, 0.5, 74), (1, 1.5, 0.5, 70), (1, 2, 2, 74),
             (2, 0, 1, 72), (2, 1, 1, 77), (2, 2, 1, 81), (2, 3, 1, 84),
             (3, 0, 3, 79), (3, 3, 1, 76)]
    notes = []
    for start, phrase in ((4, theme), (8, theme), (12, climb)):
        notes += [(start + bar, beat, length, m) for bar, beat, length, m in phrase]
    dry = Track(112, 16)
    square = [(k, 1.0 / k) for k in (1, 3, 5, 7, 9)]
    render_melody(dry, notes, lambda m, s: lead_note(m, s, 0.26, square, 0.003), 0.1, 1.0)
    el, er = tr.echo(dry.left, dry.right, int(tr.beat * 0.5), 0.28, 3)
    tr.left += dry.left + el
    tr.right += dry.right + er
    return master(tr, 0.82, 1.4)


TRACKS = {
    "music_menu": menu_theme,
    "music_gameplay_01": gameplay_bright,
    "music_gameplay_02": gameplay_adventure,
}
