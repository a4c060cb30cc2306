#!/usr/bin/env python3
"""Writes the samples Ardour's "Timeline Tone" plays after its silence as a stereo 32-bit float
WAV, so that the renderer hears exactly what the plug-in hears in Ardour: the same formula
evaluated in the same steps, rounded to float the same way. Written here rather than by a
converter: sox, for one, passes samples through 32-bit integers and moves the smallest bits, and
the chip voice's pitch decisions turn such hairs into audible differences.
Usage: tone_input.py SECONDS OUTPUT.wav"""
import array
import math
import struct
import sys

rate, hz, peak = 48000, 440, 0.501187
step = 2 * math.pi * hz / rate
count = int(float(sys.argv[1]) * rate)
tone = [peak * math.sin((position % rate) * step) for position in range(count)]
frames = array.array("f", (sample for value in tone for sample in (value, value)))
if sys.byteorder != "little":
    frames.byteswap()
data = frames.tobytes()

channels, bits = 2, 32
block_align = channels * bits // 8
fmt = struct.pack("<HHIIHHH", 3, channels, rate, rate * block_align, block_align, bits, 0)
fact = struct.pack("<I", count)
body = b"WAVE" + b"fmt " + struct.pack("<I", len(fmt)) + fmt + b"fact" + struct.pack("<I", 4) + fact
body += b"data" + struct.pack("<I", len(data)) + data
with open(sys.argv[2], "wb") as out:
    out.write(b"RIFF" + struct.pack("<I", len(body)) + body)
