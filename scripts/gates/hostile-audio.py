#!/usr/bin/env python3
"""Writes audio files that lie about themselves, for running the renderer under the sanitizers.

Usage: hostile-audio.py <folder>

Every file is one way a damaged or malicious file can mislead a reader: cut short, chunk sizes
that point past the end or wrap around, no channels or 64 of them, a sample rate of zero, headers
far larger than any real one, and float samples that are not numbers. A sound renderer either
renders such a file or refuses it with a message; it never crashes or reads outside its buffers.
"""
import math
import os
import struct
import sys


def chunk(tag, payload, declared=None):
    size = len(payload) if declared is None else declared
    pad = b"\0" if len(payload) % 2 else b""
    return tag + struct.pack("<I", size) + payload + pad


def fmt(channels=2, rate=48000, bits=16, tag=1, block_align=None, byte_rate=None):
    align = block_align if block_align is not None else channels * bits // 8
    rate_bytes = byte_rate if byte_rate is not None else (rate * align) & 0xFFFFFFFF
    return struct.pack("<HHIIHH", tag, channels, rate, rate_bytes, align, bits)


def sine16(frames, channels=2, rate=48000):
    out = bytearray()
    for i in range(frames):
        value = int(12000 * math.sin(2 * math.pi * 440 * i / rate))
        out += struct.pack("<h", value) * channels
    return bytes(out)


def riff(*chunks, declared=None):
    body = b"WAVE" + b"".join(chunks)
    size = len(body) if declared is None else declared
    return b"RIFF" + struct.pack("<I", size) + body


def float_samples(values, channels=2):
    return b"".join(struct.pack("<f", v) * channels for v in values)


def aiff_rate_zero():
    # AIFF keeps its rate as an 80-bit float; all zero bits is a rate of 0 Hz.
    comm = struct.pack(">hIh", 2, 64, 16) + b"\0" * 10
    ssnd = struct.pack(">II", 0, 0) + b"\0" * 256
    body = b"AIFF" + b"COMM" + struct.pack(">I", len(comm)) + comm + b"SSND" + struct.pack(">I", len(ssnd)) + ssnd
    return b"FORM" + struct.pack(">I", len(body)) + body


def files():
    tone = sine16(4800)
    whole = riff(chunk(b"fmt ", fmt()), chunk(b"data", tone))
    nan, inf = float("nan"), float("inf")
    hostile_floats = [nan, inf, -inf, 1e38, -1e38, 1e-42, -1e-42, 0.0, 1.0, -1.0] * 480
    return {
        "empty.wav": b"",
        "only-riff.wav": b"RIFF",
        "truncated-in-header.wav": whole[:30],
        "truncated-in-data.wav": whole[: 44 + 1001],
        "data-size-past-the-end.wav": riff(chunk(b"fmt ", fmt()), chunk(b"data", tone, declared=0xFFFFFFF0)),
        "data-size-odd.wav": riff(chunk(b"fmt ", fmt()), chunk(b"data", tone[:-1], declared=len(tone) - 1)),
        "fmt-size-past-the-end.wav": riff(chunk(b"fmt ", fmt(), declared=0x7FFFFFFF), chunk(b"data", tone)),
        "fmt-size-too-small.wav": riff(chunk(b"fmt ", fmt()[:4], declared=4), chunk(b"data", tone)),
        "riff-size-wraps.wav": riff(chunk(b"fmt ", fmt()), chunk(b"data", tone), declared=0xFFFFFFFF),
        "riff-size-zero.wav": riff(chunk(b"fmt ", fmt()), chunk(b"data", tone), declared=0),
        "data-before-fmt.wav": riff(chunk(b"data", tone), chunk(b"fmt ", fmt())),
        "no-data-chunk.wav": riff(chunk(b"fmt ", fmt())),
        "zero-channels.wav": riff(chunk(b"fmt ", fmt(channels=0, block_align=0)), chunk(b"data", tone)),
        "sixty-four-channels.wav": riff(chunk(b"fmt ", fmt(channels=64)), chunk(b"data", sine16(100, channels=64))),
        "sixty-four-channels-lying-size.wav": riff(
            chunk(b"fmt ", fmt(channels=64)), chunk(b"data", sine16(10, channels=64), declared=0x7FFFFFF0)),
        "rate-zero.wav": riff(chunk(b"fmt ", fmt(rate=0)), chunk(b"data", tone)),
        "rate-huge.wav": riff(chunk(b"fmt ", fmt(rate=0xFFFFFFFF)), chunk(b"data", tone)),
        "bits-zero.wav": riff(chunk(b"fmt ", fmt(bits=0, block_align=0)), chunk(b"data", tone)),
        "bits-seven.wav": riff(chunk(b"fmt ", fmt(bits=7, block_align=2)), chunk(b"data", tone)),
        "bits-sixty-four-int.wav": riff(chunk(b"fmt ", fmt(bits=64)), chunk(b"data", tone)),
        "block-align-zero.wav": riff(chunk(b"fmt ", fmt(block_align=0)), chunk(b"data", tone)),
        "unknown-format-tag.wav": riff(chunk(b"fmt ", fmt(tag=0x1234)), chunk(b"data", tone)),
        "extensible-cut-short.wav": riff(chunk(b"fmt ", fmt(tag=0xFFFE) + struct.pack("<H", 22)), chunk(b"data", tone)),
        "huge-junk-header.wav": riff(chunk(b"JUNK", b"\0" * (16 << 20)), chunk(b"fmt ", fmt()), chunk(b"data", tone)),
        "huge-list-size.wav": riff(chunk(b"LIST", b"INFO", declared=0xFFFFFFF8), chunk(b"fmt ", fmt()), chunk(b"data", tone)),
        "many-small-chunks.wav": riff(*([chunk(b"junk", b"x")] * 20000), chunk(b"fmt ", fmt()), chunk(b"data", tone)),
        "float-nan-inf-denormal.wav": riff(chunk(b"fmt ", fmt(tag=3, bits=32)), chunk(b"data", float_samples(hostile_floats))),
        "aiff-rate-zero.aiff": aiff_rate_zero(),
        "flac-header-only.flac": b"fLaC" + b"\0" * 34,
    }


def main():
    folder = sys.argv[1]
    os.makedirs(folder, exist_ok=True)
    for name, content in files().items():
        with open(os.path.join(folder, name), "wb") as out:
            out.write(content)


if __name__ == "__main__":
    main()
