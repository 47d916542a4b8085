"""The game's sounds, synthesised from scratch: the menu and board music "bgm_main" (an Ogg Vorbis
loop) and the short effects (WAV). Everything is deterministic, so a rebuild gives the same files.

The music is rendered into a circular buffer exactly one loop long: every note that rings past the
end of the loop is wrapped onto its start, so the last sample flows into the first as if the piece
were playing forever and the loop point never clicks."""
import os
import subprocess
import sys
import wave
import numpy as np

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from common import RES  # noqa: E402

SR = 44100
OUT = os.path.join(RES, "Trelix", "Audio")
rng = np.random.default_rng(20240611)

NOTE = {"C": 0, "D": 2, "E": 4, "F": 5, "G": 7, "A": 9, "B": 11}


def midi(name):
    """'C5', 'F#4', 'Bb3' -> MIDI number."""
    n = NOTE[name[0]]
    i = 1
    if name[i] in "#b":
        n += 1 if name[i] == "#" else -1
        i += 1
    return 12 * (int(name[i:]) + 1) + n


def hz(m):
    return 440.0 * 2 ** ((m - 69) / 12)


def t_axis(seconds):
    return np.arange(int(seconds * SR)) / SR


def env_adsr(n, a=0.005, d=0.1, s=0.6, r=0.1, hold=None):
    """Attack, decay to sustain, hold, release; lengths in seconds, n samples in all."""
    e = np.zeros(n)
    ia, idd, ir = int(a * SR), int(d * SR), int(r * SR)
    ih = n - ia - idd - ir if hold is None else int(hold * SR)
    ih = max(ih, 0)
    seg = [np.linspace(0, 1, ia, endpoint=False), np.linspace(1, s, idd, endpoint=False), np.full(ih, s),
           np.linspace(s, 0, ir)]
    cat = np.concatenate(seg)[:n]
    e[:len(cat)] = cat
    return e


def exp_decay(n, tau):
    return np.exp(-np.arange(n) / (tau * SR))


def fade_edges(x, a=0.003, r=0.01):
    ia, ir = int(a * SR), int(r * SR)
    x = x.copy()
    x[:ia] *= np.linspace(0, 1, ia)
    x[-ir:] *= np.linspace(1, 0, ir)
    return x


# ==== instruments =================================================================================
def partials(f0, seconds, table):
    """A struck tone: (ratio, level, decay) partials; partials above 18 kHz are left out, since they
    would fold back below the Nyquist frequency as harsh aliases."""
    t = t_axis(seconds)
    n = len(t)
    x = np.zeros(n)
    for ratio, level, tau in table:
        if f0 * ratio < 18000:
            x += level * np.sin(2 * np.pi * f0 * ratio * t) * exp_decay(n, tau)
    return x


def marimba(f0, seconds=0.9, vel=1.0):
    return fade_edges(partials(f0, seconds, ((1, 1, 0.32), (3.98, 0.35, 0.06), (9.9, 0.12, 0.02))) * vel, 0.002)


def glock(f0, seconds=1.2, vel=1.0):
    return fade_edges(partials(f0, seconds, ((1, 1, 0.5), (2.76, 0.4, 0.2), (5.4, 0.2, 0.08))) * vel, 0.001)


def pluck(f0, seconds=1.0, vel=1.0, bright=0.5):
    """Karplus-Strong string (a small ukulele), computed one period at a time."""
    n = int(seconds * SR)
    p = max(2, int(round(SR / f0)))
    buf = rng.uniform(-1, 1, p)
    # soften the excitation for a rounder tone
    for _ in range(int(3 * (1 - bright)) + 1):
        buf = 0.5 * (buf + np.roll(buf, 1))
    out = np.empty(n + p)
    out[:p] = buf
    i = p
    decay = 0.996
    while i < n + p:
        seg = out[i - p:i]
        nxt = decay * 0.5 * (seg + np.concatenate(([out[i - p - 1] if i - p - 1 >= 0 else 0.0], seg[:-1])))
        k = min(p, n + p - i)
        out[i:i + k] = nxt[:k]
        i += k
    x = out[p:p + n]
    return fade_edges(x * vel / (np.max(np.abs(x)) + 1e-9), 0.001, 0.05)


def bass(f0, seconds=0.5, vel=1.0):
    t = t_axis(seconds)
    n = len(t)
    tri = 2 / np.pi * np.arcsin(np.sin(2 * np.pi * f0 * t))
    x = (0.8 * np.sin(2 * np.pi * f0 * t) + 0.35 * tri) * env_adsr(n, 0.004, 0.12, 0.55, 0.06)
    return fade_edges(x * vel)


def kick(vel=1.0):
    t = t_axis(0.28)
    f = 110 * np.exp(-t * 22) + 42
    ph = 2 * np.pi * np.cumsum(f) / SR
    return fade_edges(np.sin(ph) * exp_decay(len(t), 0.08) * vel, 0.0005)


def noise_hit(seconds, tau, lo, hi, vel=1.0):
    n = int(seconds * SR)
    w = rng.standard_normal(n)
    spectrum = np.fft.rfft(w)
    freqs = np.fft.rfftfreq(n, 1 / SR)
    spectrum[(freqs < lo) | (freqs > hi)] = 0
    x = np.fft.irfft(spectrum, n)
    x /= np.max(np.abs(x)) + 1e-9
    return fade_edges(x * exp_decay(n, tau) * vel, 0.0005, 0.005)


def clap(vel=1.0):
    x = noise_hit(0.22, 0.05, 800, 5000, vel)
    # three quick bursts make a hand clap
    out = np.zeros_like(x)
    for d, g in ((0, 0.6), (int(0.011 * SR), 0.7), (int(0.022 * SR), 1.0)):
        out[d:] += g * x[:len(x) - d]
    return out / 2.2


def shaker(vel=1.0):
    return noise_hit(0.07, 0.018, 5000, 14000, vel)


def saw(f0, seconds, vib=0.0, vib_rate=5.5):
    t = t_axis(seconds)
    f = f0 * (1 + vib * np.sin(2 * np.pi * vib_rate * t))
    ph = np.cumsum(f) / SR
    # a band-limited-ish saw: a few harmonics with falling weight
    x = sum(np.sin(2 * np.pi * k * ph) / k for k in range(1, 9))
    return x * 0.6


def brass(f0, seconds, vel=1.0, vib=0.004):
    n = int(seconds * SR)
    x = saw(f0, seconds, vib) * env_adsr(n, 0.03, 0.1, 0.8, 0.12)
    return fade_edges(lowpass(x, 2600) * vel)


def lowpass(x, cutoff):
    spectrum = np.fft.rfft(x)
    freqs = np.fft.rfftfreq(len(x), 1 / SR)
    spectrum *= 1 / (1 + (freqs / cutoff) ** 4)
    return np.fft.irfft(spectrum, len(x))


# ==== music =======================================================================================
BPM = 120
BEAT = 60 / BPM
BAR = 4 * BEAT

# (chord root, chord notes) per bar; three 8-bar sections A B A'
CHORDS = {"C": ["C4", "E4", "G4", "C5"], "G": ["B3", "D4", "G4", "B4"], "Am": ["A3", "C4", "E4", "A4"],
          "F": ["A3", "C4", "F4", "A4"], "Em": ["B3", "E4", "G4", "B4"], "Dm": ["A3", "D4", "F4", "A4"]}
BASS = {"C": ("C2", "G2"), "G": ("G2", "D3"), "Am": ("A2", "E3"), "F": ("F2", "C3"), "Em": ("E2", "B2"),
        "Dm": ("D2", "A2")}
PROG = ["C", "G", "Am", "F", "C", "G", "F", "G",
        "F", "G", "Em", "Am", "F", "G", "C", "G",
        "C", "G", "Am", "F", "Dm", "G", "C", "G"]

# melody in eighths: "note:len" tokens, "-" a rest
MELODY = [
    "E5:2 G5:2 C6:3 -:1", "B5:2 A5:1 G5:1 D5:4", "C5:2 E5:2 A5:3 G5:1", "F5:2 E5:1 D5:1 C5:4",
    "E5:1 E5:1 G5:2 C6:2 D6:2", "B5:2 G5:2 D6:3 -:1", "C6:2 A5:2 F5:2 A5:2", "G5:3 A5:1 B5:2 D6:2",
    "A5:2 C6:2 A5:1 G5:1 F5:2", "G5:2 B5:2 D6:4", "E6:2 D6:1 B5:1 G5:2 E5:2", "A5:3 G5:1 E5:4",
    "F5:1 G5:1 A5:2 C6:2 A5:2", "B5:1 C6:1 D6:2 G5:4", "E6:2 C6:2 G5:2 E5:2", "D5:2 G5:2 B5:2 D6:2",
    "E5:2 G5:2 C6:3 -:1", "B5:2 A5:1 G5:1 D5:4", "C5:2 E5:2 A5:2 C6:2", "A5:2 G5:1 F5:1 E5:2 C5:2",
    "D5:2 F5:2 A5:2 D6:2", "B5:2 A5:1 B5:1 G5:4", "C6:2 G5:1 E5:1 C5:2 E5:2", "G5:2 -:2 D5:2 G5:2",
]


class Loop:
    def __init__(self, seconds):
        self.n = int(round(seconds * SR))
        self.buf = np.zeros((self.n, 2))

    def add(self, at_seconds, x, gain=1.0, pan=0.0):
        start = int(round(at_seconds * SR)) % self.n
        left, right = np.cos((pan + 1) * np.pi / 4), np.sin((pan + 1) * np.pi / 4)
        pos = start
        rem = x
        while len(rem):
            k = min(len(rem), self.n - pos)
            self.buf[pos:pos + k, 0] += rem[:k] * gain * left
            self.buf[pos:pos + k, 1] += rem[:k] * gain * right
            rem = rem[k:]
            pos = 0


def bgm():
    bars = len(PROG)
    loop = Loop(bars * BAR)
    for b, chord in enumerate(PROG):
        t0 = b * BAR
        section = b // 8
        # bass: root on 1, fifth on 3, a passing root on the "and" of 4
        r, fifth = BASS[chord]
        loop.add(t0, bass(hz(midi(r)), 0.45), 0.55)
        loop.add(t0 + 2 * BEAT, bass(hz(midi(fifth)), 0.45), 0.5)
        loop.add(t0 + 3.5 * BEAT, bass(hz(midi(r)), 0.25), 0.4)
        # ukulele strums: down on the beats, up on the "and" of 2 and 4
        notes = CHORDS[chord]
        for beat, up, g in ((0, False, 0.5), (1, False, 0.42), (1.5, True, 0.3), (2, False, 0.45),
                            (3, False, 0.42), (3.5, True, 0.3)):
            order = notes[::-1] if up else notes
            for i, nname in enumerate(order):
                loop.add(t0 + beat * BEAT + i * 0.012, pluck(hz(midi(nname)), 0.9, 1.0, 0.35), g * 0.3,
                         pan=-0.25 + 0.15 * i)
        # drums
        for beat in (0, 2):
            loop.add(t0 + beat * BEAT, kick(), 0.75)
        if section == 1:
            loop.add(t0 + 2.5 * BEAT, kick(), 0.45)
        for beat in (1, 3):
            loop.add(t0 + beat * BEAT, clap(), 0.32, pan=0.1)
        for e in range(8):
            loop.add(t0 + e * BEAT / 2, shaker(), 0.16 if e % 2 else 0.08, pan=0.35)
        # melody
        at = t0
        for tok in MELODY[b].split():
            name, length = tok.split(":")
            dur = int(length) * BEAT / 2
            if name != "-":
                f0 = hz(midi(name))
                loop.add(at, marimba(f0, max(0.5, dur + 0.35)), 0.42, pan=0.05)
                if section == 1:  # the middle section doubles the tune an octave up on a glockenspiel
                    loop.add(at, glock(f0 * 2, 0.9), 0.09, pan=-0.3)
            at += dur
        # a little sparkle at the start of every four bars
        if b % 4 == 0:
            loop.add(t0, glock(hz(midi("C7")), 1.0), 0.06, pan=0.4)
    x = loop.buf
    x = np.tanh(1.2 * x) / np.tanh(1.2)  # gentle soft clip keeps peaks round
    x *= 0.89 / np.max(np.abs(x))
    return x


# ==== effects =====================================================================================
def sweep(f_start, f_end, seconds, shape=np.sin, curve=1.0):
    t = t_axis(seconds)
    u = (t / seconds) ** curve
    f = f_start * (f_end / f_start) ** u
    return shape(2 * np.pi * np.cumsum(f) / SR)


def fx_button():
    n = int(0.11 * SR)
    x = sweep(1250, 700, 0.11) * exp_decay(n, 0.025)
    x += 0.3 * noise_hit(0.11, 0.004, 2000, 9000)
    return fade_edges(x)


def fx_click():
    n = int(0.32 * SR)
    x = sweep(520, 1500, 0.32, curve=0.6) * env_adsr(n, 0.005, 0.05, 0.7, 0.18)
    x += 0.5 * np.pad(glock(hz(midi("E7")), 0.22), (int(0.1 * SR), 0))[:n]
    return fade_edges(x)


def fx_tan():
    t = t_axis(0.42)
    n = len(t)
    f = 190 * (1 + 0.35 * np.sin(2 * np.pi * 16 * t) * np.exp(-t * 7)) * np.exp(-t * 1.5)
    x = np.sin(2 * np.pi * np.cumsum(f) / SR) * exp_decay(n, 0.14)
    x[:len(kick())] += 0.6 * kick()[:n]
    return fade_edges(x)


def arpeggio(names, step, tail, vel=1.0, inst=marimba):
    total = step * (len(names) - 1) + tail
    x = np.zeros(int(total * SR) + 1)
    for i, name in enumerate(names):
        s = inst(hz(midi(name)), tail, vel)
        a = int(i * step * SR)
        x[a:a + len(s)] += s[:len(x) - a]
    return x


def fx_good():
    return arpeggio(["C6", "E6", "G6"], 0.09, 0.6)


def fx_great():
    x = arpeggio(["C6", "E6", "G6", "C7"], 0.08, 0.7)
    g = arpeggio(["G7", "C8"], 0.08, 0.5, 0.35, glock)
    x[int(0.24 * SR):int(0.24 * SR) + len(g)] += g[:len(x) - int(0.24 * SR)]
    return x


def fx_excellent():
    x = arpeggio(["C6", "D6", "E6", "G6", "A6", "C7"], 0.065, 0.9)
    chord = sum(marimba(hz(midi(n)), 0.9, 0.55) for n in ("C6", "E6", "G6"))
    a = int(0.42 * SR)
    x = np.pad(x, (0, max(0, a + len(chord) - len(x))))
    x[a:a + len(chord)] += chord
    for i, name in enumerate(("E7", "G7", "C8", "E8")):
        s = glock(hz(midi(name)), 0.5, 0.3)
        b = a + int(i * 0.05 * SR)
        x[b:b + len(s)] += s[:len(x) - b]
    return x


def fx_right():
    x = np.zeros(int(0.8 * SR))
    for at, name in ((0, "E6"), (0.12, "A6")):
        s = glock(hz(midi(name)), 0.65) + 0.5 * marimba(hz(midi(name)) / 2, 0.65)
        a = int(at * SR)
        x[a:a + len(s)] += s[:len(x) - a]
    return x


def fx_win():
    parts = [(0.0, "C5", 0.16), (0.16, "E5", 0.16), (0.32, "G5", 0.16), (0.48, "C6", 0.9)]
    x = np.zeros(int(2.3 * SR))
    for at, name, dur in parts:
        s = brass(hz(midi(name)), dur + 0.1, 0.9)
        a = int(at * SR)
        x[a:a + len(s)] += s
    for name in ("C5", "E5", "G5"):
        s = brass(hz(midi(name)), 1.2, 0.45, vib=0.006)
        a = int(0.48 * SR)
        x[a:a + len(s)] += s
    a = int(0.48 * SR)
    sparkle = arpeggio(["C7", "E7", "G7", "C8", "G7", "C8"], 0.07, 0.6, 0.35, glock)
    x[a:a + len(sparkle)] += sparkle[:len(x) - a]
    k = kick()
    x[a:a + len(k)] += 0.5 * k
    cl = noise_hit(1.2, 0.35, 3000, 12000, 0.12)
    x[a:a + len(cl)] += cl
    return x


def fx_fail():
    x = np.zeros(int(2.0 * SR))
    for at, name, dur, vib in ((0, "G4", 0.28, 0.0), (0.3, "F#4", 0.28, 0.0), (0.6, "F4", 0.28, 0.0),
                               (0.9, "E4", 1.0, 0.02)):
        s = brass(hz(midi(name)) * 0.5, dur, 0.9, vib=vib)
        s = lowpass(s, 1200)
        a = int(at * SR)
        x[a:a + len(s)] += s[:len(x) - a]
    return x


def fx_feidie():
    t = t_axis(1.05)
    n = len(t)
    depth = 0.02 + 0.08 * t
    f = (420 + 520 * t ** 1.5) * (1 + depth * np.sin(2 * np.pi * 9 * t))
    x = np.sin(2 * np.pi * np.cumsum(f) / SR) + 0.3 * np.sin(4 * np.pi * np.cumsum(f) / SR)
    x *= env_adsr(n, 0.05, 0.1, 0.8, 0.25)
    zap = sweep(300, 2400, 0.25, curve=2.0) * exp_decay(int(0.25 * SR), 0.1)
    a = n - len(zap)
    x[a:] += 0.5 * zap
    return fade_edges(x)


EFFECTS = {"button": fx_button, "click": fx_click, "tan": fx_tan, "good": fx_good, "great": fx_great,
           "excellent": fx_excellent, "right": fx_right, "win": fx_win, "fail": fx_fail, "feidie": fx_feidie}


def write_wav(path, x, channels=1):
    x = np.asarray(x)
    pcm = np.clip(x, -1, 1)
    pcm = (pcm * 32767).astype("<i2")
    with wave.open(path, "wb") as w:
        w.setnchannels(channels)
        w.setsampwidth(2)
        w.setframerate(SR)
        w.writeframes(pcm.tobytes())


def normalise(x, peak=0.85):
    return x * (peak / (np.max(np.abs(x)) + 1e-9))


def main():
    os.makedirs(OUT, exist_ok=True)
    for name, fn in EFFECTS.items():
        write_wav(os.path.join(OUT, name + ".wav"), normalise(fade_edges(fn(), 0.001, 0.02)))
    music = bgm()
    tmp = os.path.join(OUT, "bgm_main.tmp.wav")
    write_wav(tmp, music.reshape(-1), channels=2)
    ogg = os.path.join(OUT, "bgm_main.ogg")
    # a fixed stream serial number keeps the file identical from one build to the next
    subprocess.run(["oggenc", "-Q", "-q", "4", "--serial", "20240611", "-o", ogg, tmp], check=True)
    os.remove(tmp)
    print(f"sounds: {len(EFFECTS)} effects, bgm_main {len(music) / SR:.1f} s")


if __name__ == "__main__":
    main()
