"""The recordings the voice-tracking evaluation plays through the chip voice.

Real recordings are read from the Debian packages that install them (scripts/setup.sh lists the
packages); nothing of them is stored in the repository. Each has a set: "tuning" files may be
looked at while the tracker is tuned, "held-out" files never are, so their figure shows how the
tracker does on voices it was not tuned on. The generated cases isolate one fault each.
"""

import glob
import os
from dataclasses import dataclass

import numpy as np


@dataclass
class Recording:
    name: str
    path: str  # a file, or a glob whose matches are joined with short pauses
    package: str
    licence: str
    kind: str  # what is on it
    held_out: bool
    join: int = 0  # how many glob matches to join (0: a single file)
    voice: bool = True  # False: every loud frame counts as unvoiced, whatever the reference says


ALSA = "/usr/share/sounds/alsa"
SCRATCH = "/usr/share/scratch/Media/Sounds/Vocals"
TUBERLING = "/usr/share/ktuberling/sounds"


def _alsa(name, held_out):
    return Recording(f"alsa/{name}", f"{ALSA}/{name}.wav", "alsa-utils", "GPL-2",
                     "speech prompt, one male speaker", held_out)


def _scratch(name, kind, held_out):
    return Recording(f"scratch/{name}", f"{SCRATCH}/{name}", "scratch", "CC-BY-SA-3.0", kind, held_out)


def _tuberling(language, kind, held_out):
    return Recording(f"ktuberling/{language}", f"{TUBERLING}/{language}/*.*", "ktuberling-data",
                     "GPL-2+", kind, held_out, join=12)


REAL = [
    _alsa("Front_Center", False),
    _alsa("Front_Left", False),
    _alsa("Front_Right", False),
    _alsa("Rear_Center", False),
    _alsa("Rear_Left", False),
    _alsa("Side_Left", False),
    _alsa("Rear_Right", True),
    _alsa("Side_Right", True),
    Recording("alsa/Noise", f"{ALSA}/Noise.wav", "alsa-utils", "GPL-2", "noise, no voice", False,
              voice=False),
    Recording("puredata/voice", "/usr/share/puredata/doc/sound/voice.wav", "puredata-doc", "BSD-3-clause",
              "male speech", False),
    Recording("puredata/voice2", "/usr/share/puredata/doc/sound/voice2.wav", "puredata-doc",
              "BSD-3-clause", "male speech", True),
    Recording("supercollider/a11wlk01", "/usr/share/SuperCollider/sounds/a11wlk01.wav",
              "supercollider-common", "GPL-2+", "radio voice over noise (Apollo 11)", False),
    _scratch("Singer1.wav", "female singing", False),
    _scratch("Ya.wav", "sung syllable", False),
    _scratch("Hey-yay-hey.mp3", "sung phrase", False),
    _scratch("Sing-me-a-song.mp3", "sung phrase", False),
    _scratch("Come-and-play.mp3", "sung phrase", False),
    _scratch("Singer2.wav", "female singing", True),
    _scratch("Oooo-badada.mp3", "sung phrase", True),
    _scratch("Got-inspiration.mp3", "sung phrase", True),
    _scratch("Doy-doy-doy.mp3", "sung phrase", True),
    _tuberling("en", "spoken words", False),
    _tuberling("fr", "spoken words", False),
    _tuberling("de", "spoken words", False),
    _tuberling("it", "spoken words", True),
    _tuberling("es", "spoken words", True),
    _tuberling("nl", "spoken words", True),
    _tuberling("sv", "spoken words", True),
]


def real_sources(recording):
    """The files of a recording, in a fixed order; empty when its package is missing."""
    if not recording.join:
        return [recording.path] if os.path.exists(recording.path) else []
    return sorted(glob.glob(recording.path))[: recording.join]


# Generated cases: a sung "ah" (a glottal pulse train through three vowel formants), each with
# one fault of real singing. Independent of the product's own singer.

RATE = 48000
VOWEL_AH = ((730.0, 80.0), (1090.0, 90.0), (2440.0, 120.0))


def _formant(x, centre, bandwidth):
    r = np.exp(-np.pi * bandwidth / RATE)
    a1, a2 = -2.0 * r * np.cos(2.0 * np.pi * centre / RATE), r * r
    y = np.zeros_like(x)
    y1 = y2 = 0.0
    gain = 1.0 - r
    for i, v in enumerate(x):
        y0 = gain * v - a1 * y1 - a2 * y2
        y[i] = y0
        y2, y1 = y1, y0
    return y


def sung(hz, level=None):
    """A voiced "ah" following the frequency curve hz (one value per sample)."""
    phase = np.cumsum(hz) / RATE
    frac = phase - np.floor(phase)
    # Glottal flow derivative: a smooth opening, a sharp closure once per cycle.
    pulse = np.where(frac < 0.6, np.sin(np.pi * frac / 0.6) ** 2, 0.0)
    source = np.diff(pulse, prepend=0.0) * RATE / np.maximum(hz, 1.0)
    voiced = sum(_formant(source, c, b) for c, b in VOWEL_AH)
    voiced /= np.max(np.abs(voiced)) + 1e-12
    return voiced * (level if level is not None else 1.0)


def _seconds(s):
    return int(round(s * RATE))


def _envelope(n, rise, fall=0.05):
    env = np.ones(n)
    r, f = _seconds(rise), _seconds(fall)
    if r:
        env[:r] = np.linspace(0.0, 1.0, r) ** 2
    if f:
        env[-f:] = np.linspace(1.0, 0.0, f)
    return env


def _pad(x, before=0.3, after=0.3):
    return np.concatenate([np.zeros(_seconds(before)), x, np.zeros(_seconds(after))])


def _breath(n, rng):
    noise = rng.standard_normal(n)
    # Breath: noise with most of its energy between 500 Hz and 3 kHz.
    b = _formant(noise, 1500.0, 1500.0)
    return b / (np.max(np.abs(b)) + 1e-12)


def generated():
    """(name, signal at RATE, peak level) of every generated fault case."""
    rng = np.random.default_rng(22)
    cases = []
    note = 1.2
    n = _seconds(note)
    t = np.arange(n) / RATE
    for rise in (0.05, 0.2, 0.5):
        cases.append((f"swell-in {int(rise * 1000)} ms", _pad(sung(np.full(n, 220.0)) * _envelope(n, rise))))
    for depth in (0.03, 0.06, 0.09):
        for rate in (5.0, 7.0):
            hz = 247.0 * (1.0 + depth * np.sin(2.0 * np.pi * rate * t))
            cases.append((f"vibrato ±{int(depth * 100)} % at {int(rate)} Hz",
                          _pad(sung(hz) * _envelope(n, 0.08))))
    for name, seconds in (("slow glide", 1.2), ("fast glide", 0.25)):
        m = _seconds(seconds)
        glide = np.concatenate([np.full(_seconds(0.3), 180.0), np.geomspace(180.0, 360.0, m),
                                np.full(_seconds(0.3), 360.0)])
        cases.append((name, _pad(sung(glide) * _envelope(glide.size, 0.03))))
    cases.append(("voice at 70 Hz", _pad(sung(np.full(n, 70.0)) * _envelope(n, 0.06))))
    hum_n = n + _seconds(0.6)
    hum = 0.1 * np.sin(2.0 * np.pi * 50.0 * np.arange(hum_n) / RATE)  # -20 dB below the voice's peak
    voice = np.concatenate([np.zeros(_seconds(0.3)), sung(np.full(n, 196.0)) * _envelope(n, 0.05),
                            np.zeros(_seconds(0.3))])
    cases.append(("voice over 50 Hz hum", voice + hum))
    breath_n = _seconds(0.45)
    phrase = []
    for hz in (220.0, 262.0, 294.0):
        phrase.append(0.25 * _breath(breath_n, rng) * _envelope(breath_n, 0.1, 0.1))
        phrase.append(sung(np.full(_seconds(0.6), hz)) * _envelope(_seconds(0.6), 0.04))
    cases.append(("breath between notes", _pad(np.concatenate(phrase))))
    return [(name, 0.5 * x / (np.max(np.abs(x)) + 1e-12)) for name, x in cases]
