#!/usr/bin/python3
"""Draws the Standalone app's icon: a square wave in pixels, the chip voice, on the editor's black.

usage: make_icon.py SIZE OUT.png

Debian's python3-pil. The picture is drawn on a 16 x 16 grid of square pixels, as an old console
would show it, then scaled up without smoothing; the same size always gives the same bytes.
"""
import sys

from PIL import Image, ImageDraw

BACKGROUND = (0, 0, 0, 255)
SURFACE = (0x1B, 0x1B, 0x1D, 255)
ACCENT = (0x39, 0xE0, 0x7A, 255)
AMBER = (0xFF, 0xB0, 0x20, 255)

GRID = 16
# One period and a half of a square wave across the tile: x from 2 to 13, high at row 4, low at 11.
WAVE = [(2, 11), (3, 11), (4, 11), (4, 4), (5, 4), (6, 4), (7, 4), (8, 4), (8, 11), (9, 11), (10, 11),
        (11, 11), (11, 4), (12, 4), (13, 4)]


def wave_pixels():
    """Every grid cell the wave passes through, vertical edges filled in."""
    cells = set()
    for (x0, y0), (x1, y1) in zip(WAVE, WAVE[1:]):
        for x in range(min(x0, x1), max(x0, x1) + 1):
            for y in range(min(y0, y1), max(y0, y1) + 1):
                cells.add((x, y))
    return sorted(cells)


def draw(size):
    tile = Image.new("RGBA", (GRID, GRID), (0, 0, 0, 0))
    pen = ImageDraw.Draw(tile)
    pen.rectangle((0, 1, 15, 14), fill=BACKGROUND)
    pen.rectangle((1, 0, 14, 15), fill=BACKGROUND)
    pen.rectangle((1, 2, 14, 13), fill=SURFACE)
    pen.rectangle((2, 1, 13, 14), fill=SURFACE)
    for cell in wave_pixels():
        tile.putpixel(cell, ACCENT)
    tile.putpixel((13, 13), AMBER)  # the power light
    return tile.resize((size, size), Image.NEAREST)


def main():
    size, out = int(sys.argv[1]), sys.argv[2]
    draw(size).save(out, optimize=False)


if __name__ == "__main__":
    main()
