#!/usr/bin/env python3
"""Peak difference of two audio files, each taken from its first sample that is not zero.

Prints the two starting samples and the peak of the difference, in dBFS ("-inf" when the files
are the same), over the length the two share. Ardour places the plug-in's output a fixed number
of samples later than the renderer does (its latency compensation); this lines them up without
leaving room for a different sound. Usage: aligned_difference.py A.wav B.wav
"""
import array
import math
import subprocess
import sys


def samples(path):
    raw = subprocess.run(["sox", path, "-t", "f32", "-c", "2", "-"], check=True, capture_output=True).stdout
    values = array.array("f")
    values.frombytes(raw)
    return values


def first_sound(values):
    return next((index for index, value in enumerate(values) if value != 0.0), len(values))


def main():
    a, b = samples(sys.argv[1]), samples(sys.argv[2])
    start_a, start_b = first_sound(a) // 2 * 2, first_sound(b) // 2 * 2
    length = min(len(a) - start_a, len(b) - start_b)
    if length <= 0:
        print(start_a // 2, start_b // 2, "0.00")
        return
    peak = max(abs(a[start_a + i] - b[start_b + i]) for i in range(length))
    print(start_a // 2, start_b // 2, "-inf" if peak == 0.0 else f"{20.0 * math.log10(peak):.2f}")


if __name__ == "__main__":
    main()
