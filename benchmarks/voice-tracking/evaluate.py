#!/usr/bin/python3
"""How well the chip voice follows real voices.

Renders every recording of the corpus (corpus.py) through "Voice / Chip Only" with ECHO and
CRUNCH at 0 %, so that what comes out is the chip voice alone, and compares it frame by frame
(10 ms) with an independent reference: aubio's yinfft on the input, with yin as a second
opinion. A frame is voiced when both agree within 3 %. The output is low-passed before it is
tracked, since the chip voice lays a high-passed layer of the source over its square.

Per file and in total it reports, over voiced frames: the share where the chip voice is within
3 % and within 1 % of the reference, octave errors, and the share where it is silent (its
low band more than 20 dB under the input's frame, or without a pitch); over unvoiced frames (breath, S, T, noise: loud, away from voiced frames, where the
pitches of yinfft and yin jump from frame to frame and do not come near each other): the share
where it sounds.
Recordings made at lower rates are played at 48 kHz, as a host would. The renderer removes the
latency the plug-in reports, so input and output line up sample for sample.

With --keep, each recording's folder also gets frames-off.txt / frames-on.txt: per 10 ms frame its
time, the input's level, the reference pitch (voiced frames), the chip voice's pitch (where it
sounds) and the verdict, so that the frames behind a figure can be found and listened to.

Usage: evaluate.py --render PATH/trillix-render [--live on|off|both] [--only REGEX] [--keep DIR]
"""

import argparse
import os
import re
import subprocess
import sys
import tempfile

import numpy as np

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import corpus  # noqa: E402

HOST_RATE = 48000  # recordings made at lower rates are played as a host at 48 kHz would
FRAME_SECONDS = 0.01
AGREEMENT = 0.03  # yin and yinfft within 3 %: the frame is voiced
AMBIGUITY = 0.1  # yin and yinfft within 10 %: the frame is not plainly unvoiced either
LOWEST_HZ, HIGHEST_HZ = 50.0, 1500.0
OUTPUT_LOWPASS_HZ = 1500
SOUNDING_DB = -20.0  # output at least this far under the input's frame level counts as sounding
LOUD_DB = -35.0  # unvoiced frames within this of the loudest input frame count as loud
QUIET_DB = -50.0  # input frames further down than this are ignored
GUARD_FRAMES = 3  # unvoiced frames this close to a voiced one are neither
MINIMUM_RUN = 3  # shorter runs of agreeing frames are chance agreements, not voice


def run(args, **kwargs):
    return subprocess.run(args, check=True, capture_output=True, text=True, **kwargs)


def read_mono(path):
    """(samples as float64, sample rate) of any file sox reads."""
    rate = int(run(["soxi", "-r", path]).stdout.strip())
    raw = subprocess.run(["sox", path, "-t", "f32", "-c", "1", "-"], check=True, capture_output=True).stdout
    return np.frombuffer(raw, dtype=np.float32).astype(np.float64), rate


def write_wav(path, samples, rate):
    data = np.asarray(samples, dtype=np.float32).tobytes()
    subprocess.run(["sox", "-t", "f32", "-r", str(rate), "-c", "1", "-", "-b", "32", "-e", "floating-point",
                    path], input=data, check=True)


def prepare_input(recording, folder):
    """A mono WAV of the recording at the host's rate in folder, or None when its package is
    not installed."""
    sources = corpus.real_sources(recording)
    if not sources:
        return None
    target = os.path.join(folder, re.sub(r"[^A-Za-z0-9]+", "_", recording.name) + ".wav")
    if len(sources) == 1:
        run(["sox", sources[0], "-c", "1", "-b", "24", target, "rate", "-v", str(HOST_RATE)])
        return target
    pieces = []
    rate = None
    for source in sources:
        x, r = read_mono(source)
        rate = rate or r
        if r != rate:
            continue
        pieces += [x, np.zeros(int(0.25 * rate))]
    joined = target + ".joined.wav"
    write_wav(joined, np.concatenate(pieces), rate)
    run(["sox", joined, "-b", "24", target, "rate", "-v", str(HOST_RATE)])
    os.remove(joined)
    return target


def track(path, rate, method):
    """aubio's pitch per 10 ms frame (0 where it finds none)."""
    hop = int(round(FRAME_SECONDS * rate))
    size = 1 << int(np.ceil(np.log2(0.04 * rate)))
    out = run(["aubiopitch", "-i", path, "-p", method, "-H", str(hop), "-B", str(size), "-s", "-70"]).stdout
    values = [float(line.split()[1]) for line in out.splitlines() if line.strip()]
    hz = np.array(values)
    hz[(hz < LOWEST_HZ) | (hz > HIGHEST_HZ)] = 0.0
    return hz


def frame_levels(x, rate, frames):
    hop = int(round(FRAME_SECONDS * rate))
    n = frames * hop
    padded = np.zeros(n)
    padded[: min(n, x.size)] = x[:n]
    return np.sqrt(np.mean(padded.reshape(frames, hop) ** 2, axis=1)) + 1e-12


def db(x):
    return 20.0 * np.log10(x)


def render(render_tool, source, target, live):
    run([render_tool, source, "-p", "Voice / Chip Only", "--set", "echo=0%", "--set", "crunch=0%", "--live",
         live, "--tail", "0", "--bits", "32", "-o", target])


def agree(a, b, within):
    return (a > 0) & (b > 0) & (np.abs(a / np.maximum(b, 1e-9) - 1.0) < within)


def voiced_frames(ref, second, present):
    """Frames where yinfft and yin agree within 3 %, in runs of at least three (30 ms)."""
    agreeing = present & agree(ref, second, AGREEMENT)
    voiced = np.zeros_like(agreeing)
    start = None
    for i, a in enumerate(np.append(agreeing, False)):
        if a and start is None:
            start = i
        elif not a and start is not None:
            if i - start >= MINIMUM_RUN:
                voiced[start:i] = True
            start = None
    return voiced


def steady(hz):
    """Frames whose pitch continues the frame before or after within 3 %: a voice, even where
    yin took another octave than yinfft. Unpitched sound makes yinfft's pitch jump about."""
    before = np.concatenate([[0.0], hz[:-1]])
    after = np.concatenate([hz[1:], [0.0]])
    return agree(hz, before, AGREEMENT) | agree(hz, after, AGREEMENT)


def verdicts(voiced, unvoiced_loud, sounding, within3, octave):
    """What each frame counts as in the figures ('' for frames that count nowhere)."""
    out = np.full(voiced.size, "", dtype=object)
    out[voiced & ~sounding] = "silent"
    out[voiced & sounding] = "off"
    out[voiced & octave] = "octave"
    out[voiced & within3] = "within"
    out[unvoiced_loud & sounding] = "unvoiced-sounds"
    out[unvoiced_loud & ~sounding] = "unvoiced-quiet"
    return out


def write_frames(path, in_level, ref, out_hz, verdict):
    with open(path, "w") as f:
        f.write("# seconds  input-dB  reference-Hz  chip-Hz  verdict\n")
        for i, (level, r, o, v) in enumerate(zip(in_level, ref, out_hz, verdict)):
            f.write(f"{i * FRAME_SECONDS:8.2f} {level:8.1f} {r:12.1f} {o:8.1f}  {v}\n")


def measure(render_tool, source, folder, live, has_voice=True, table=False):
    x, rate = read_mono(source)
    rendered = os.path.join(folder, f"out-{live}.wav")
    lowpassed = os.path.join(folder, f"out-{live}-lp.wav")
    render(render_tool, source, rendered, live)
    run(["sox", rendered, "-c", "1", lowpassed, "sinc", f"-{OUTPUT_LOWPASS_HZ}"])
    y, _ = read_mono(lowpassed)

    ref = track(source, rate, "yinfft")
    second = track(source, rate, "yin")
    out_hz = track(lowpassed, rate, "yinfft")
    out_second = track(lowpassed, rate, "yin")
    frames = min(ref.size, second.size, out_hz.size, out_second.size, x.size // int(round(FRAME_SECONDS * rate)))
    ref, second, out_hz, out_second = ref[:frames], second[:frames], out_hz[:frames], out_second[:frames]

    in_level = db(frame_levels(x, rate, frames))
    out_level = db(frame_levels(y, rate, frames))
    present = in_level > in_level.max() + QUIET_DB
    voiced = voiced_frames(ref, second, present) if has_voice else np.zeros(frames, dtype=bool)
    near_voiced = np.convolve(voiced.astype(float), np.ones(2 * GUARD_FRAMES + 1), mode="same") > 0
    # Where yin and yinfft nearly agree, or either's pitch goes on steadily, there is a voice (a
    # transition, a creak, one of them an octave off): such frames are not unvoiced either.
    unvoiced_loud = ((in_level > in_level.max() + LOUD_DB) & ~near_voiced & ~steady(ref) & ~steady(second) &
                     ~agree(ref, second, AMBIGUITY))

    # The chip voice sounds where the low band is loud enough and pitched: yin and yinfft nearly
    # agree on it, or one is an octave from the other. The noise floor and the crusher lay
    # unpitched noise under it, which must not count. (Whether yinfft's pitch goes on steadily
    # says little here: its windows overlap by three quarters, so even noise repeats itself.)
    pitched = agree(out_hz, out_second, AMBIGUITY) | agree(out_hz, 2.0 * out_second, AMBIGUITY) | agree(
        2.0 * out_hz, out_second, AMBIGUITY)
    sounding = (out_level > in_level + SOUNDING_DB) & pitched
    ratio = np.where((ref > 0) & (out_hz > 0), out_hz / np.maximum(ref, 1e-9), 0.0)
    cents = np.abs(np.log2(np.maximum(ratio, 1e-9)))
    within3 = sounding & (np.abs(ratio - 1.0) < 0.03)
    within1 = sounding & (np.abs(ratio - 1.0) < 0.01)
    octave = sounding & (ratio > 0) & (np.abs(cents - np.round(cents)) < 0.043) & (np.round(cents) >= 1)
    if table:
        write_frames(os.path.join(folder, f"frames-{live}.txt"), in_level, np.where(voiced, ref, 0.0),
                     np.where(sounding, out_hz, 0.0),
                     verdicts(voiced, unvoiced_loud, sounding, within3, octave))
    return {
        "voiced": int(voiced.sum()),
        "within3": int((within3 & voiced).sum()),
        "within1": int((within1 & voiced).sum()),
        "octave": int((octave & voiced).sum()),
        "silent": int((~sounding & voiced).sum()),
        "unvoiced": int(unvoiced_loud.sum()),
        "sounding": int((sounding & unvoiced_loud).sum()),
    }


def share(part, whole):
    return 100.0 * part / whole if whole else float("nan")


def line(name, m):
    return (f"{name:42s} {m['voiced']:6d} {share(m['within3'], m['voiced']):7.1f} "
            f"{share(m['within1'], m['voiced']):7.1f} {share(m['octave'], m['voiced']):7.1f} "
            f"{share(m['silent'], m['voiced']):7.1f} {m['unvoiced']:6d} {share(m['sounding'], m['unvoiced']):7.1f}")


HEADER = (f"{'file':42s} {'voiced':>6s} {'<3%':>7s} {'<1%':>7s} {'octave':>7s} {'silent':>7s} "
          f"{'unvcd':>6s} {'sounds':>7s}")


def total(results):
    keys = ["voiced", "within3", "within1", "octave", "silent", "unvoiced", "sounding"]
    return {k: sum(r[k] for r in results) for k in keys}


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--render", required=True, help="the trillix-render binary")
    parser.add_argument("--live", choices=["off", "on", "both"], default="both")
    parser.add_argument("--only", default="", help="only the files whose name matches this regular expression")
    parser.add_argument("--keep", help="keep the inputs and renders in this folder")
    args = parser.parse_args()

    folder = args.keep or tempfile.mkdtemp(prefix="voice-tracking-")
    os.makedirs(folder, exist_ok=True)
    cases = []  # (group, name, input path)
    for recording in corpus.REAL:
        if not re.search(args.only, recording.name):
            continue
        path = prepare_input(recording, folder)
        if path is None:
            print(f"missing: {recording.name} (install {recording.package})", file=sys.stderr)
            continue
        cases.append(("held-out" if recording.held_out else "tuning", recording.name, path, recording.voice))
    for name, signal in corpus.generated():
        if not re.search(args.only, name):
            continue
        path = os.path.join(folder, "gen_" + re.sub(r"[^A-Za-z0-9]+", "_", name) + ".wav")
        write_wav(path, signal, corpus.RATE)
        cases.append(("generated", name, path, True))

    modes = ["off", "on"] if args.live == "both" else [args.live]
    for live in modes:
        print(f"\nLIVE {live}: shares in % of voiced frames (<3%, <1%, octave, silent) and of loud unvoiced frames"
              " (sounds)")
        print(HEADER)
        groups = {}
        for group, name, path, has_voice in cases:
            work = os.path.join(folder, re.sub(r"[^A-Za-z0-9]+", "_", name))
            os.makedirs(work, exist_ok=True)
            m = measure(args.render, path, work, live, has_voice, table=bool(args.keep))
            groups.setdefault(group, []).append(m)
            print(line(f"[{group[0]}] {name}", m), flush=True)
        print()
        for group, results in groups.items():
            print(line(f"total {group}", total(results)))
        real = groups.get("tuning", []) + groups.get("held-out", [])
        if real:
            print(line("total real recordings", total(real)))
        print(line("total corpus", total([m for r in groups.values() for m in r])))


if __name__ == "__main__":
    main()
