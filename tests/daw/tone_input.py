#!/usr/bin/env python3
"""Writes the samples Ardour's "Timeline Tone" plays after its silence, as raw 32-bit floats, so
that the renderer hears exactly what the plug-in hears in Ardour: the same formula evaluated in
the same steps, rounded to float the same way. Usage: tone_input.py SECONDS > tone.f32"""
import array
import math
import sys

rate, hz, peak = 48000, 440, 0.501187
step = 2 * math.pi * hz / rate
count = int(float(sys.argv[1]) * rate)
tone = array.array("f", (peak * math.sin((position % rate) * step) for position in range(count)))
sys.stdout.buffer.write(tone.tobytes())
