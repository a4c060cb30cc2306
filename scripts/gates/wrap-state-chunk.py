#!/usr/bin/env python3
"""Wraps an XML document in the binary envelope a host stores as the plug-in's state chunk.

Usage: wrap-state-chunk.py document.xml chunk.bin

The envelope: magic number 0x21324356 and the text's byte count (both 32-bit little-endian),
the UTF-8 text, one zero byte. Used to write seeds and regression inputs for the state chunk
fuzz target by hand.
"""
import struct
import sys


def main() -> int:
    if len(sys.argv) != 3:
        print(__doc__, file=sys.stderr)
        return 2
    with open(sys.argv[1], "rb") as source:
        text = source.read().rstrip(b"\n")
    with open(sys.argv[2], "wb") as chunk:
        chunk.write(struct.pack("<II", 0x21324356, len(text)) + text + b"\0")
    return 0


if __name__ == "__main__":
    sys.exit(main())
