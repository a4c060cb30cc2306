#!/usr/bin/python3
"""Draws the editor's artwork: the night scene with the console and its cartridge, the two
light sprites (colour plus alpha mask) that line up with it, the maker's wordmark and the
outlines of the product logo.

Everything is drawn from shapes, gradients and seeded noise, so every run writes the same
files. Run it from anywhere:  tools/art/generate_art.py  (Debian python3-numpy, python3-pil)
It writes into Resources/ and rewrites Source/ui/motion/LogoArtwork.h.

Coordinates are the editor's 960 x 600 design units. The scene covers (0, 40, 960, 504);
it is drawn at double resolution and averaged down for the 1x files, so both line up pixel
for pixel. The places the editor puts things on top of the scene (the knobs' wells, the OCTAVE and
TYPE key plates, the glow and slot-light sprites) come from the editor's layout table,
Source/ui/scene/EditorLayout.h, read as text; `generate_art.py --places` prints them as read.
The logo's letters lie at (300, 69) to (660, 103), its subtitle under them at y 126..142.
"""

from __future__ import annotations

import io
import math
import re
import sys
from pathlib import Path

import numpy as np
from PIL import Image, ImageDraw

ROOT = Path(__file__).resolve().parents[2]
RESOURCES = ROOT / "Resources"
LOGO_HEADER = ROOT / "Source" / "ui" / "motion" / "LogoArtwork.h"
LAYOUT_HEADER = ROOT / "Source" / "ui" / "scene" / "EditorLayout.h"


def editor_boxes() -> dict[str, tuple[float, float, float, float]]:
    """Every box of the editor's layout table: name -> (x, y, width, height)."""
    number = r"(-?[0-9.]+)f"
    row = re.compile(rf"^inline constexpr Box (\w+)\{{{number}, {number}, {number}, {number}\}};$", re.MULTILINE)
    return {m.group(1): tuple(float(v) for v in m.group(2, 3, 4, 5)) for m in row.finditer(LAYOUT_HEADER.read_text())}


def centre_of(box: tuple[float, float, float, float]) -> tuple[float, float]:
    x, y, width, height = box
    return x + width / 2, y + height / 2


BOXES = editor_boxes()

SCENE_TOP = 40.0
SCENE_SIZE = (960, 504)
GLOW_PLACE = BOXES["glow"]
SLOT_PLACE = BOXES["slotLight"]

ACCENT = np.array([0x39, 0xE0, 0x7A], dtype=np.float64) / 255.0
MOON = np.array([0.62, 0.72, 0.95])

JPEG_OPTIONS = dict(quality=94, subsampling=0, optimize=False, progressive=False)

# --------------------------------------------------------------------------------------
# Small drawing kit: signed distances, coverage, colour blending
# --------------------------------------------------------------------------------------


class Canvas:
    """A float RGB picture of the scene at `scale` pixels per design unit, or a window of one.

    Small shapes are drawn through `area`, which works on the pixels of their bounding box only."""

    def __init__(self, scale: int, parent: "Canvas | None" = None, rows=None, cols=None):
        self.scale = scale
        if parent is None:
            w, h = SCENE_SIZE[0] * scale, SCENE_SIZE[1] * scale
            xs = (np.arange(w) + 0.5) / scale
            ys = SCENE_TOP + (np.arange(h) + 0.5) / scale
            self.X, self.Y = np.meshgrid(xs, ys)
            self.rgb = np.zeros((h, w, 3))
        else:
            self.X, self.Y = parent.X[rows, cols], parent.Y[rows, cols]
            self.rgb = parent.rgb[rows, cols]
        self.rows, self.cols = rows, cols

    def area(self, x0, y0, x1, y1) -> "Canvas":
        s = self.scale
        r0 = int(np.clip(math.floor((y0 - SCENE_TOP) * s), 0, self.rgb.shape[0]))
        r1 = int(np.clip(math.ceil((y1 - SCENE_TOP) * s), 0, self.rgb.shape[0]))
        c0 = int(np.clip(math.floor(x0 * s), 0, self.rgb.shape[1]))
        c1 = int(np.clip(math.ceil(x1 * s), 0, self.rgb.shape[1]))
        return Canvas(s, self, slice(r0, r1), slice(c0, c1))

    def cover(self, distance: np.ndarray, softness: float = 0.0) -> np.ndarray:
        """Anti-aliased inside-ness of a signed distance (negative inside), optionally blurred."""
        width = max(1.0 / self.scale, softness)
        return np.clip(0.5 - distance / width, 0.0, 1.0)

    def paint(self, alpha, colour) -> None:
        a = np.clip(alpha, 0.0, 1.0)[..., None]
        self.rgb[...] = self.rgb * (1.0 - a) + np.asarray(colour) * a

    def add(self, amount, colour) -> None:
        self.rgb[...] = self.rgb + np.asarray(amount)[..., None] * np.asarray(colour)

    def multiply(self, factor) -> None:
        self.rgb[...] = self.rgb * np.asarray(factor)[..., None]


def round_rect(X, Y, x0, y0, x1, y1, r):
    cx, cy, hw, hh = (x0 + x1) / 2, (y0 + y1) / 2, (x1 - x0) / 2, (y1 - y0) / 2
    qx, qy = np.abs(X - cx) - hw + r, np.abs(Y - cy) - hh + r
    outside = np.hypot(np.maximum(qx, 0.0), np.maximum(qy, 0.0))
    return outside + np.minimum(np.maximum(qx, qy), 0.0) - r


def circle(X, Y, cx, cy, r):
    return np.hypot(X - cx, Y - cy) - r


def polygon(X, Y, points):
    """Signed distance to a simple polygon (negative inside)."""
    pts = np.asarray(points, dtype=np.float64)
    d = np.full(X.shape, np.inf)
    sign = np.ones(X.shape)
    n = len(pts)
    for i in range(n):
        ax, ay = pts[i]
        bx, by = pts[i - 1]
        ex, ey = bx - ax, by - ay
        wx, wy = X - ax, Y - ay
        t = np.clip((wx * ex + wy * ey) / (ex * ex + ey * ey), 0.0, 1.0)
        d = np.minimum(d, np.hypot(wx - ex * t, wy - ey * t))
        c1 = Y >= ay
        c2 = Y < by
        c3 = ex * wy > ey * wx
        flip = (c1 & c2 & c3) | (~c1 & ~c2 & ~c3)
        sign = np.where(flip, -sign, sign)
    return sign * d


def smoothstep(e0, e1, x):
    t = np.clip((x - e0) / (e1 - e0), 0.0, 1.0)
    return t * t * (3.0 - 2.0 * t)


def hex_colour(value: int):
    return np.array([(value >> 16) & 255, (value >> 8) & 255, value & 255]) / 255.0


def value_noise(shape, cell, rng):
    """Smooth noise: random values on a coarse grid, bilinearly interpolated."""
    h, w = shape
    gh, gw = h // cell + 2, w // cell + 2
    grid = rng.random((gh, gw))
    ys = np.arange(h) / cell
    xs = np.arange(w) / cell
    y0, x0 = ys.astype(int), xs.astype(int)
    fy, fx = smoothstep(0, 1, ys - y0)[:, None], smoothstep(0, 1, xs - x0)[None, :]
    a = grid[y0][:, x0]
    b = grid[y0][:, x0 + 1]
    c = grid[y0 + 1][:, x0]
    d = grid[y0 + 1][:, x0 + 1]
    return (a * (1 - fx) + b * fx) * (1 - fy) + (c * (1 - fx) + d * fx) * fy


# --------------------------------------------------------------------------------------
# The scene
# --------------------------------------------------------------------------------------

HORIZON = 214.0
TOP_SURFACE = [(74.0, HORIZON), (886.0, HORIZON), (936.0, 430.0), (24.0, 430.0)]
FRONT_EDGE = 430.0
CART = (432.0, 166.0, 560.0, 286.0)
HOUSING = (404.0, 274.0, 588.0, 318.0)
SLOT_HOLE = (416.0, 279.0, 576.0, 287.0)
LABEL = (444.0, 198.0, 548.0, 270.0)
CENTRE_PIECE = (380.0, 140.0, 620.0, 350.0)
WELLS = [(*centre_of(BOXES["chipKnob"]), 86.0), (*centre_of(BOXES["crunchKnob"]), 86.0)]
ECHO_WELL = (*centre_of(BOXES["echoKnob"]), 40.0)
KEY_PLATES = [BOXES["octaveKey"], BOXES["typeKey"]]


def draw_sky(c: Canvas, rng) -> None:
    X, Y = c.X, c.Y
    t = np.clip((Y - SCENE_TOP) / (HORIZON - SCENE_TOP), 0.0, 1.0)
    top, low = hex_colour(0x05060B), hex_colour(0x0E1322)
    c.rgb[:] = top * (1 - t[..., None]) + low * t[..., None]
    # moonlight haze from the upper left and a faint green horizon band
    moon = np.exp(-(((X - 110) / 360) ** 2 + ((Y - 40) / 210) ** 2))
    c.add(moon * 0.06, MOON)
    band = np.exp(-(((Y - HORIZON + 10) / 26) ** 2)) * np.exp(-(((X - 480) / 520) ** 2))
    c.add(band * 0.045, ACCENT * 0.7 + MOON * 0.3)

    # pixel stars, kept off the logo's letters and the cartridge
    stars = 0
    while stars < 90:
        sx, sy = rng.uniform(6, 954), rng.uniform(46, HORIZON - 34)
        bright = rng.uniform(0.12, 0.55) ** 1.4
        size = 2.0 if rng.random() < 0.18 else 1.0
        if 286 < sx < 674 and 60 < sy < 148:
            continue
        if 420 < sx < 572 and sy > 150:
            continue
        stars += 1
        sx, sy = math.floor(sx), math.floor(sy)
        a = c.area(sx - 4, sy - 4, sx + size + 4, sy + size + 4)
        square = round_rect(a.X, a.Y, sx, sy, sx + size, sy + size, 0.0)
        tint = MOON * 0.75 + np.array([0.25, 0.25, 0.25]) if rng.random() < 0.8 else ACCENT
        a.add(a.cover(square) * bright, tint)
        if size > 1.5:
            cross = np.minimum(
                round_rect(a.X, a.Y, sx - 2, sy + 0.5, sx + size + 2, sy + size - 0.5, 0.0),
                round_rect(a.X, a.Y, sx + 0.5, sy - 2, sx + size - 0.5, sy + size + 2, 0.0),
            )
            a.add(a.cover(cross) * bright * 0.35, tint)
    # a moon made of pixels, low on the left
    mx, my, mr = 86.0, 92.0, 15.0
    px = np.floor(X / 2.0) * 2.0 + 1.0
    py = np.floor(Y / 2.0) * 2.0 + 1.0
    disc = circle(px, py, mx, my, mr) < 0
    bite = circle(px, py, mx + 7, my - 4, mr * 0.92) < 0
    crescent = (disc & ~bite).astype(np.float64)
    c.paint(crescent * 0.85, hex_colour(0xDCE4F2))
    c.add(np.exp(-((circle(X, Y, mx, my, 0) / 60.0) ** 2)) * 0.05, MOON)

    # far hills in stepped pixel blocks, a dark silhouette against the horizon band
    heights = []
    level = 0.0
    for i in range(0, 960, 8):
        level += rng.normal(0, 3.2)
        level = float(np.clip(level, -4, 26))
        heights.append(level)
    heights = np.array(heights)
    heights = np.convolve(heights, np.ones(5) / 5, mode="same")
    column = np.clip((X // 8).astype(int), 0, len(heights) - 1)
    ridge = HORIZON - 6 - np.round(np.maximum(heights[column], 0) / 4) * 4
    hills = (Y >= ridge).astype(np.float64)
    c.paint(hills, hex_colour(0x090B12))
    rim = ((Y >= ridge) & (Y < ridge + 1.0)).astype(np.float64)
    c.add(rim * 0.05, MOON)


def draw_desk(c: Canvas) -> None:
    X, Y = c.X, c.Y
    below = c.cover(HORIZON - 0.5 - Y)
    t = np.clip((Y - HORIZON) / 330.0, 0, 1)
    desk = hex_colour(0x0B0C11) * (1 - t[..., None]) + hex_colour(0x050507) * t[..., None]
    c.paint(below, desk)


def draw_console(c: Canvas, rng) -> None:
    X, Y = c.X, c.Y
    h, w = X.shape

    # drop shadow of the console on the desk
    shadow = polygon(X, Y, [(66, HORIZON + 6), (894, HORIZON + 6), (952, 544), (8, 544)])
    c.paint(c.cover(shadow, softness=22.0) * 0.7, hex_colour(0x000000))

    # top surface: a receding plane, lighter at the back where the moonlight grazes it
    top_cover = c.cover(polygon(X, Y, TOP_SURFACE))
    depth = np.clip((Y - HORIZON) / (FRONT_EDGE - HORIZON), 0, 1)[..., None]
    surface = hex_colour(0x1D2029) * (1 - depth) + hex_colour(0x121319) * depth
    grain = (value_noise((h, w), 3 * c.scale, rng) - 0.5) * 0.018
    surface = surface + grain[..., None]
    c.rgb[...] = c.rgb * (1 - top_cover[..., None]) + surface * top_cover[..., None]
    # a soft sheen across the plastic, brightest to the upper left
    sheen = np.exp(-(((X - 250) / 330) ** 2 + ((Y - 250) / 90) ** 2))
    c.add(top_cover * sheen * 0.028, MOON)

    # back edge: a moonlit rim line
    rim = np.exp(-(((Y - HORIZON - 0.8) / 1.2) ** 2)) * top_cover
    c.add(rim * 0.22, MOON * 0.8)

    # front face
    front = round_rect(X, Y, 24, FRONT_EDGE, 936, 600, 10)
    front_cover = c.cover(front)
    t = np.clip((Y - FRONT_EDGE) / 114.0, 0, 1)[..., None]
    face = hex_colour(0x101117) * (1 - t) + hex_colour(0x07080A) * t
    face = face + grain[..., None] * 0.7
    c.rgb[...] = c.rgb * (1 - front_cover[..., None]) + face * front_cover[..., None]
    lip = np.exp(-(((Y - FRONT_EDGE - 1.0) / 1.4) ** 2)) * front_cover
    c.add(lip * 0.16, MOON * 0.7 + 0.3)
    # an accent pinstripe along the front face, fading out to both sides
    stripe = c.cover(np.abs(Y - (FRONT_EDGE + 9.5)) - 0.75)
    fade = smoothstep(40, 220, X) * smoothstep(40, 220, 960 - X)
    c.add(stripe * fade * front_cover * 0.28, ACCENT)

    # static light from the cartridge on the plastic around it
    pool = np.exp(-(((X - 496) / 240) ** 2 + ((Y - 300) / 120) ** 2))
    c.add(pool * top_cover * 0.035, ACCENT)

    # screws in the corners of the top surface
    for sx, sy in [(104, 232), (856, 232), (62, 410), (898, 410)]:
        c_all, c = c, c.area(sx - 8, sy - 8, sx + 8, sy + 8)
        X, Y = c.X, c.Y
        d = circle(X, Y, sx, sy, 4.2)
        cov = c.cover(d)
        c.paint(cov, hex_colour(0x0C0D10))
        head = c.cover(circle(X, Y, sx, sy, 3.2))
        shade = np.clip(0.5 - (Y - sy) / 6.0 - (X - sx) / 10.0, 0, 1)
        c.paint(head, hex_colour(0x2A2D36))
        c.add(head * shade * 0.10, MOON)
        slot = c.cover(round_rect(X, Y, sx - 2.6, sy - 0.5, sx + 2.6, sy + 0.5, 0.3))
        c.paint(slot * head, hex_colour(0x08090B))
        c = c_all
        X, Y = c.X, c.Y

    # vents in the front face on both sides of the ECHO knob
    for x0, x1 in [(252.0, 420.0), (540.0, 708.0)]:
        for row in range(3):
            y0 = 464.0 + row * 13.0
            for col in range(int((x1 - x0) // 14)):
                vx = x0 + col * 14.0
                a = c.area(vx - 2, y0 - 2, vx + 11, y0 + 10)
                slot = round_rect(a.X, a.Y, vx, y0, vx + 9.0, y0 + 6.0, 3.0)
                cov = a.cover(slot)
                a.paint(cov, hex_colour(0x020203))
                under = a.cover(round_rect(a.X, a.Y, vx, y0 + 6.0, vx + 9.0, y0 + 7.2, 0.5)) * (1 - cov)
                a.add(under * 0.05, MOON)


def draw_wells(c: Canvas) -> None:
    """Dishes for the knobs and plates for the keys: darker hollows with a lit lower lip."""
    X, Y = c.X, c.Y
    for cx, cy, r in WELLS + [ECHO_WELL]:
        c_all, c = c, c.area(cx - r - 16, cy - r - 16, cx + r + 16, cy + r + 16)
        X, Y = c.X, c.Y
        d = circle(X, Y, cx, cy, r)
        inside = c.cover(d)
        ny = (Y - cy) / np.maximum(np.hypot(X - cx, Y - cy), 1e-6)
        nx = (X - cx) / np.maximum(np.hypot(X - cx, Y - cy), 1e-6)
        # dish: darker towards the upper rim where the lip shades it
        shade = np.clip(0.5 - ny * 0.5, 0, 1)
        c.multiply(1 - inside * (0.35 + 0.25 * shade))
        # outer bevel: light on the upper outer edge, dark below
        ring = np.exp(-((d - 1.5) / 1.6) ** 2)
        c.add(ring * np.clip(-ny * 0.8 - nx * 0.3, 0, 1) * 0.10, MOON)
        # inner lip catches light at the bottom
        lip = np.exp(-((d + 1.2) / 1.1) ** 2) * inside
        c.add(lip * np.clip(ny, 0, 1) * 0.09, MOON * 0.6 + 0.2)
        # a few tick dots around the big dishes
        if r > 60:
            for k in range(11):
                a = math.radians(-135 + 27 * k)
                tx, ty = cx + math.sin(a) * (r + 9), cy - math.cos(a) * (r + 9)
                dot = c.cover(circle(X, Y, tx, ty, 1.4))
                c.add(dot * 0.10, MOON)
        c = c_all
        X, Y = c.X, c.Y
    for x, y, w, h in KEY_PLATES:
        d = round_rect(X, Y, x - 5, y - 5, x + w + 5, y + h + 5, 10)
        inside = c.cover(d)
        c.multiply(1 - inside * 0.4)
        rim = np.exp(-((d + 1.0) / 1.0) ** 2) * inside
        c.add(rim * np.clip((Y - y - h / 2) / (h / 2 + 5), 0, 1) * 0.10, MOON * 0.6 + 0.2)


def label_art(c: Canvas) -> tuple[np.ndarray, np.ndarray]:
    """The cartridge label: a tiny pixel landscape at night. Returns (colour, cover)."""
    X, Y = c.X, c.Y
    x0, y0, x1, y1 = LABEL
    cover = c.cover(round_rect(X, Y, x0, y0, x1, y1, 3))
    # pixel grid of the label art: 2 design units a pixel
    u = np.floor((X - x0) / 2.0)
    v = np.floor((Y - y0) / 2.0)
    rows = (y1 - y0) / 2.0
    art = np.zeros(X.shape + (3,))
    sky_t = np.clip(v / rows, 0, 1)[..., None]
    art[:] = hex_colour(0x0B1630) * (1 - sky_t) + hex_colour(0x1B2E58) * sky_t
    # a band across the top carrying the brand colour
    art = np.where((v < 6)[..., None], hex_colour(0x0E0F13), art)
    art = np.where(((v >= 2) & (v < 4) & (u >= 3) & (u < 49))[..., None] & (u % 4 < 3)[..., None], ACCENT * 0.9, art)
    # moon
    moon = (np.hypot(u - 38, v - 13) < 4.2) & ~(np.hypot(u - 40, v - 12) < 3.6)
    art = np.where(moon[..., None], hex_colour(0xF2E9C8), art)
    # mountains in two greens, stepped
    ridge_a = 28 - np.abs(((u + 3) % 22) - 11) * 0.9
    ridge_b = 31 - np.abs(((u + 14) % 15) - 7.5) * 0.7
    art = np.where((v > np.floor(ridge_a))[..., None], hex_colour(0x145C3A), art)
    art = np.where((v > np.floor(ridge_b))[..., None], hex_colour(0x23A35A), art)
    # label stars
    for su, sv in [(8, 10), (16, 15), (25, 9), (46, 19), (12, 20), (30, 17)]:
        art = np.where(((u == su) & (v == sv))[..., None], hex_colour(0xE8ECF5), art)
    # ground line
    art = np.where((v >= rows - 3)[..., None], hex_colour(0x0E0F13), art)
    return art, cover


def draw_cartridge(whole: Canvas) -> np.ndarray:
    """Draws the cartridge standing in the slot; returns its label cover (for the glow)."""
    c = whole.area(*CENTRE_PIECE)
    X, Y = c.X, c.Y
    x0, y0, x1, y1 = CART
    # shadow it casts backwards onto the console and the sky
    shadow = round_rect(X, Y, x0 + 4, y0 + 6, x1 + 10, y1, 6)
    c.paint(c.cover(shadow, softness=10) * 0.45, hex_colour(0x000000))

    body = round_rect(X, Y, x0, y0, x1, y1 + 10, 6)
    cov = c.cover(body) * c.cover(Y - 285.0)
    t = np.clip((Y - y0) / (y1 - y0), 0, 1)[..., None]
    plastic = hex_colour(0x3A3D46) * (1 - t) + hex_colour(0x23252C) * t
    side = np.clip((X - x0) / (x1 - x0), 0, 1)[..., None]
    plastic = plastic * (1.08 - 0.16 * side)
    c.rgb[...] = c.rgb * (1 - cov[..., None]) + plastic * cov[..., None]
    # edge highlights: moon on the left and top, a darker right edge
    edge = np.exp(-((body + 1.0) / 1.0) ** 2) * cov
    left = np.clip(1.0 - (X - x0) / 20.0, 0, 1)
    topl = np.clip(1.0 - (Y - y0) / 14.0, 0, 1)
    c.add(edge * np.maximum(left, topl) * 0.30, MOON * 0.8 + 0.1)
    # grip ridges near the top
    for k in range(5):
        gy = y0 + 8.0 + k * 4.0
        groove = c.cover(round_rect(X, Y, x0 + 16, gy, x1 - 16, gy + 1.6, 0.8)) * cov
        c.paint(groove * 0.8, hex_colour(0x17181D))
        shine = c.cover(round_rect(X, Y, x0 + 16, gy + 1.6, x1 - 16, gy + 2.4, 0.4)) * cov
        c.add(shine * 0.06, MOON)
    # label recess and art
    lx0, ly0, lx1, ly1 = LABEL
    recess = c.cover(round_rect(X, Y, lx0 - 3, ly0 - 3, lx1 + 3, ly1 + 3, 4)) * cov
    c.paint(recess * 0.9, hex_colour(0x1A1B20))
    art, label = label_art(c)
    label = label * cov
    c.rgb[...] = c.rgb * (1 - label[..., None]) + art * label[..., None]
    # the label's gloss
    gloss = np.clip(1 - (Y - ly0) / (ly1 - ly0), 0, 1) * np.clip(1 - (X - lx0) / (lx1 - lx0) * 1.4, 0, 1)
    c.add(label * gloss * 0.05, MOON)
    # the cartridge's bottom disappears into darkness as it enters the slot
    sink = smoothstep(268.0, 286.0, Y) * cov
    c.multiply(1 - sink * 0.55)
    full = np.zeros(whole.X.shape)
    full[c.rows, c.cols] = label
    return full


def draw_housing(whole: Canvas) -> None:
    c = whole.area(*CENTRE_PIECE)
    X, Y = c.X, c.Y
    x0, y0, x1, y1 = HOUSING
    shadow = round_rect(X, Y, x0 - 2, y0 + 6, x1 + 2, y1 + 8, 10)
    c.paint(c.cover(shadow, softness=9) * 0.55, hex_colour(0x000000))
    body = round_rect(X, Y, x0, y0, x1, y1, 7)
    cov = c.cover(body)
    topface = Y < 291.0
    col = np.where(topface[..., None], hex_colour(0x2A2D35), hex_colour(0x15161B))
    t = np.clip((Y - 291.0) / 27.0, 0, 1)[..., None]
    col = np.where(topface[..., None], col, col * (1.15 - 0.4 * t))
    c.rgb[...] = c.rgb * (1 - cov[..., None]) + col * cov[..., None]
    crease = np.exp(-(((Y - 291.0) / 0.8) ** 2)) * cov
    c.add(crease * 0.10, MOON)
    rim = np.exp(-((body + 0.9) / 0.9) ** 2) * cov * (Y < 286)
    c.add(rim * 0.18, MOON)
    # ribs on the housing's front
    for k in range(11):
        rx = x0 + 18.0 + k * 14.8
        rib = c.cover(round_rect(X, Y, rx, 296.0, rx + 2.0, 313.0, 1.0)) * cov
        c.paint(rib * 0.6, hex_colour(0x0B0B0E))
    # power lamp on the housing front
    lamp = c.cover(circle(X, Y, 575.0, 304.5, 2.6))
    c.paint(lamp, ACCENT * 0.95)
    c.add(np.exp(-((circle(X, Y, 575.0, 304.5, 0) / 7.0) ** 2)) * 0.25, ACCENT)
    # the slot opening
    sx0, sy0, sx1, sy1 = SLOT_HOLE
    hole = c.cover(round_rect(X, Y, sx0, sy0, sx1, sy1, 2.5))
    c.paint(hole, hex_colour(0x020203))
    lower_lip = c.cover(round_rect(X, Y, sx0 + 1, sy1 - 0.2, sx1 - 1, sy1 + 1.0, 0.5))
    c.add(lower_lip * 0.12, MOON)


def cartridge_front(c: Canvas) -> np.ndarray:
    """Cover of the cartridge, for clipping lights that fall on it."""
    x0, y0, x1, y1 = CART
    return c.cover(round_rect(c.X, c.Y, x0, y0, x1, y1 + 10, 6)) * c.cover(c.Y - 285.0)


def vignette(c: Canvas) -> None:
    X, Y = c.X, c.Y
    v = ((X - 480) / 620) ** 2 + ((Y - 300) / 420) ** 2
    c.multiply(1 - np.clip(v - 0.35, 0, 1) * 0.55)


def render_scene(scale: int):
    rng = np.random.default_rng(20261213)
    c = Canvas(scale)
    draw_sky(c, rng)
    draw_desk(c)
    draw_console(c, rng)
    draw_wells(c)
    draw_housing(c)
    label = draw_cartridge(c)
    vignette(c)
    grain = (np.random.default_rng(7).random(c.X.shape) - 0.5) * (0.010 / scale)
    c.rgb[...] = c.rgb + grain[..., None]
    return c, label


# --------------------------------------------------------------------------------------
# The two lights: extra colour over the scene, turned into colour + mask sprites
# --------------------------------------------------------------------------------------


def glow_light(c: Canvas, label: np.ndarray) -> np.ndarray:
    """Light of the glow at full level: a halo around the cartridge and its label lit up."""
    X, Y = c.X, c.Y
    cart = cartridge_front(c)
    halo = np.exp(-(((X - 496) / 120) ** 2 + ((Y - 200) / 46) ** 2))
    wide = np.exp(-(((X - 486) / 150) ** 2 + ((Y - 210) / 60) ** 2))
    light = (halo * 0.30 + wide * 0.14)[..., None] * (ACCENT * 0.85 + 0.05) * (1 - cart[..., None] * 0.6)
    # the label lights from inside
    light = light + (label * 0.9)[..., None] * (c.rgb * 0.9 + ACCENT * 0.10)
    # green rim on the cartridge's edges
    body = round_rect(X, Y, CART[0], CART[1], CART[2], CART[3] + 10, 6)
    edge = np.exp(-((body + 1.0) / 1.4) ** 2) * cart
    light = light + (edge * 0.55)[..., None] * ACCENT
    return light * oval_window(X, Y, GLOW_PLACE)[..., None]


def slot_light(c: Canvas) -> np.ndarray:
    """Light of the slot at full level: bright in the gaps beside the cartridge, spilling out."""
    X, Y = c.X, c.Y
    sx0, sy0, sx1, sy1 = SLOT_HOLE
    hole = c.cover(round_rect(X, Y, sx0, sy0, sx1, sy1, 2.5))
    cart = cartridge_front(c)
    core = hole * (1 - cart)
    hot = ACCENT * 0.6 + 0.45
    light = core[..., None] * hot
    # light line under the cartridge where it enters
    seam = np.exp(-(((Y - 285.0) / 1.2) ** 2)) * c.cover(np.abs(X - 496) - 64)
    light = light + (seam * 0.6)[..., None] * (ACCENT * 0.8 + 0.2)
    # spill over the housing's top face and up the cartridge
    dist = np.maximum(round_rect(X, Y, sx0, sy0, sx1, sy1, 2.5), 0)
    spill = np.exp(-dist / 7.0) * (1 - core)
    up = np.where(Y < sy0, 1.0, 0.55)
    light = light + (spill * up * 0.32)[..., None] * ACCENT
    cart_glow = cart * np.exp(-np.maximum(285 - Y, 0) / 10.0)
    light = light + (cart_glow * 0.35)[..., None] * ACCENT
    haze = np.exp(-(((X - 496) / 90) ** 2 + ((Y - 283) / 18) ** 2))
    light = light + (haze * 0.12)[..., None] * ACCENT
    return light * window(X, Y, SLOT_PLACE, 0.14)[..., None]


def oval_window(X, Y, place):
    """1 in the middle of the place, falling to 0 on the oval that touches its edges."""
    x, y, w, h = place
    r2 = ((X - x - w / 2) / (w / 2)) ** 2 + ((Y - y - h / 2) / (h / 2)) ** 2
    return np.clip(1.0 - r2**2, 0.0, 1.0) ** 1.5


def window(X, Y, place, fade):
    """1 inside the place, falling smoothly to 0 at its edges (fade is a share of the size)."""
    x, y, w, h = place
    u, v = (X - x) / w, (Y - y) / h
    return smoothstep(0, fade, u) * smoothstep(0, fade, 1 - u) * smoothstep(0, fade, v) * smoothstep(0, fade, 1 - v)


def sprite(scene: np.ndarray, light: np.ndarray, scale: int, place) -> tuple[np.ndarray, np.ndarray]:
    """Colour and mask whose alpha blend over the scene adds the light: S(1-a) + C a = S + L."""
    x, y, w, h = place
    r0, c0 = int(round((y - SCENE_TOP) * scale)), int(round(x * scale))
    rows, cols = int(h * scale), int(w * scale)
    s = scene[r0 : r0 + rows, c0 : c0 + cols]
    l = np.clip(light[r0 : r0 + rows, c0 : c0 + cols], 0, None)
    target = np.clip(s + l, 0, 1)
    lum = np.max(target - s, axis=2)
    alpha = np.clip(lum / 0.22, 0, 1) ** 0.8
    safe = np.maximum(alpha, 1e-4)[..., None]
    colour = np.clip(s + (target - s) / safe, 0, 1)
    colour = np.where((alpha > 1e-4)[..., None], colour, s)
    # the outermost pixels are exactly transparent, so no edge of the place can show
    rows_in = np.minimum(np.arange(rows), np.arange(rows)[::-1]).astype(np.float64)
    cols_in = np.minimum(np.arange(cols), np.arange(cols)[::-1]).astype(np.float64)
    edge = smoothstep(0.0, 3.0 * scale, np.minimum(rows_in[:, None], cols_in[None, :]))
    return colour, alpha * edge


def downsample(a: np.ndarray) -> np.ndarray:
    h, w = a.shape[0] // 2, a.shape[1] // 2
    return a.reshape(h, 2, w, 2, *a.shape[2:]).mean(axis=(1, 3))


def to_u8(a: np.ndarray) -> np.ndarray:
    return np.clip(np.round(np.clip(a, 0, 1) * 255.0), 0, 255).astype(np.uint8)


def save_jpeg(rgb: np.ndarray, name: str) -> None:
    Image.fromarray(to_u8(rgb), "RGB").save(RESOURCES / name, "JPEG", **JPEG_OPTIONS)


def save_mask(alpha: np.ndarray, name: str) -> None:
    Image.fromarray(to_u8(alpha), "L").save(RESOURCES / name, "PNG", optimize=False)


# --------------------------------------------------------------------------------------
# The logo's outlines (design units; the letters stand between y 17 and 51)
# --------------------------------------------------------------------------------------

LOGO_LETTERS = [
    # T
    [(0, 22), (5, 17), (53, 17), (58, 22), (58, 25), (34, 25), (34, 51), (24, 51), (24, 25), (0, 25)],
    # R (outline; its counter is a separate, opposite contour)
    [(66, 17), (115, 17), (120, 22), (120, 34), (116, 38), (122, 51), (110, 51), (104, 39), (76, 39), (76, 51), (66, 51)],
    # I
    [(130, 17), (140, 17), (140, 51), (130, 51)],
    # L
    [(150, 17), (160, 17), (160, 43), (196, 43), (196, 46), (191, 51), (150, 51)],
    # L
    [(206, 17), (216, 17), (216, 43), (252, 43), (252, 46), (247, 51), (206, 51)],
    # I
    [(262, 17), (272, 17), (272, 51), (262, 51)],
    # X
    [(282, 17), (294, 17), (311, 29.5652), (328, 17), (340, 17), (317, 34), (340, 51), (328, 51),
     (311, 38.4348), (294, 51), (282, 51), (305, 34)],
]
LOGO_COUNTERS = [[(76, 25), (76, 31), (110, 31), (110, 25)]]
LOGO_ACCENT = (348.0, 43.0, 8.0, 8.0)
# eight pixel holes in a row through the letters' stems and bars
LOGO_BITS_X = [29.0, 71.0, 93.0, 135.0, 155.0, 211.0, 267.0, 311.0]
LOGO_BITS_Y, LOGO_BIT_SIZE = 32.0, 4.0


def svg_number(v: float) -> str:
    text = f"{v:.4f}".rstrip("0").rstrip(".")
    return text if text != "-0" else "0"


def svg_contour(points) -> str:
    first, *rest = points
    return "M" + " ".join(
        [f"{svg_number(first[0])} {svg_number(first[1])}"] + [f"L{svg_number(x)} {svg_number(y)}" for x, y in rest]
    ) + "Z"


def svg_square(x, y, s) -> str:
    return svg_contour([(x, y), (x + s, y), (x + s, y + s), (x, y + s)])


def logo_paths() -> dict[str, str]:
    letters = " ".join(svg_contour(p) for p in LOGO_LETTERS + LOGO_COUNTERS)
    accent = svg_square(*LOGO_ACCENT[:2], LOGO_ACCENT[2])
    bits = " ".join(svg_square(x - LOGO_BIT_SIZE / 2, LOGO_BITS_Y, LOGO_BIT_SIZE) for x in LOGO_BITS_X)
    return {"letters": letters, "accentSquare": accent, "bits": bits}


def write_logo_header(paths: dict[str, str]) -> None:
    lines = [
        "// Written by tools/art/generate_art.py; edit the generator, not this file.",
        "#pragma once",
        "",
        "// clang-format off",
        "namespace motion::logoArtwork",
        "{",
        "// The product name's letters (counters wound the other way), y from 17 to 51.",
        f'inline constexpr const char* letters = "{paths["letters"]}";',
        "// The accent square after the name, sitting on the baseline.",
        f'inline constexpr const char* accentSquare = "{paths["accentSquare"]}";',
        "// Eight small squares in a row, cut out of the letters.",
        f'inline constexpr const char* bits = "{paths["bits"]}";',
        "} // namespace motion::logoArtwork",
        "// clang-format on",
        "",
    ]
    LOGO_HEADER.parent.mkdir(parents=True, exist_ok=True)
    LOGO_HEADER.write_text("\n".join(lines))


def write_logo_svg(paths: dict[str, str]) -> None:
    """A viewable copy of the logo for anyone editing it."""
    svg = (
        '<svg xmlns="http://www.w3.org/2000/svg" viewBox="-20 -20 400 112" width="800" height="224">\n'
        '  <rect x="-20" y="-20" width="400" height="112" fill="#0b0c10"/>\n'
        '  <mask id="bits"><rect x="-20" y="-20" width="400" height="112" fill="white"/>\n'
        f'    <path d="{paths["bits"]}" fill="black"/></mask>\n'
        f'  <path d="{paths["letters"]}" fill="#d3d8df" mask="url(#bits)"/>\n'
        f'  <path d="{paths["accentSquare"]}" fill="#39e07a"/>\n'
        "</svg>\n"
    )
    (ROOT / "tools" / "art" / "logo.svg").write_text(svg)


# --------------------------------------------------------------------------------------
# The maker's wordmark: "FENNICK" in white capitals on transparent, 987 x 101
# --------------------------------------------------------------------------------------


def wordmark() -> Image.Image:
    W, H = 987, 101
    ss = 4
    img = Image.new("L", (W * ss, H * ss), 0)
    d = ImageDraw.Draw(img)
    t = 15.0  # stroke

    def poly(points):
        d.polygon([(x * ss, y * ss) for x, y in points], fill=255)

    def rect(x0, y0, x1, y1):
        poly([(x0, y0), (x1, y0), (x1, y1), (x0, y1)])

    def ring(cx, cy, r_out, r_in, gap_deg):
        box_o = [(cx - r_out) * ss, (cy - r_out) * ss, (cx + r_out) * ss, (cy + r_out) * ss]
        d.pieslice(box_o, gap_deg, 360 - gap_deg, fill=255)
        box_i = [(cx - r_in) * ss, (cy - r_in) * ss, (cx + r_in) * ss, (cy + r_in) * ss]
        d.ellipse(box_i, fill=0)

    H0, H1 = 0.0, 101.0
    widths = {"F": 76.0, "E": 78.0, "N": 97.0, "I": t, "C": 101.0, "K": 88.0}
    word = "FENNICK"
    margin = 4.0
    gap = (W - 2 * margin - sum(widths[ch] for ch in word)) / (len(word) - 1)
    x = margin
    for ch in word:
        if ch == "F":
            rect(x, H0, x + t, H1)
            rect(x, H0, x + 76, H0 + t)
            rect(x, 43, x + 62, 43 + t)
        elif ch == "E":
            rect(x, H0, x + t, H1)
            rect(x, H0, x + 78, H0 + t)
            rect(x, 43, x + 66, 43 + t)
            rect(x, H1 - t, x + 78, H1)
        elif ch == "N":
            rect(x, H0, x + t, H1)
            rect(x + 82, H0, x + 82 + t, H1)
            poly([(x, H0), (x + t + 2, H0), (x + 82 + t, H1), (x + 82 - 2, H1)])
        elif ch == "I":
            rect(x, H0, x + t, H1)
        elif ch == "C":
            ring(x + 50.5, 50.5, 50.5, 50.5 - t, 42)
        elif ch == "K":
            rect(x, H0, x + t, H1)
            poly([(x + t - 2, 56), (x + 66, H0), (x + 66 + 21, H0), (x + t - 2, 78)])
            poly([(x + 34, 40), (x + 46, 31), (x + 88, H1), (x + 69, H1)])
        x += widths[ch] + gap
    alpha = img.resize((W, H), Image.BOX)
    white = Image.new("L", (W, H), 255)
    return Image.merge("RGBA", (white, white, white, alpha))


# --------------------------------------------------------------------------------------


def main() -> None:
    RESOURCES.mkdir(exist_ok=True)
    canvas, label = render_scene(2)
    scene2 = np.clip(canvas.rgb, 0, 1)
    glow2 = glow_light(canvas, label)
    slot2 = slot_light(canvas)
    scene1, glow1, slot1 = downsample(scene2), downsample(glow2), downsample(slot2)

    save_jpeg(scene2, "scene@2x.jpg")
    save_jpeg(scene1, "scene@1x.jpg")
    for name, place, lights in [("glow", GLOW_PLACE, (glow1, glow2)), ("slot", SLOT_PLACE, (slot1, slot2))]:
        for scale, scene, light in [(1, scene1, lights[0]), (2, scene2, lights[1])]:
            colour, alpha = sprite(scene, light, scale, place)
            save_jpeg(colour, f"{name}@{scale}x.jpg")
            save_mask(alpha, f"{name}-alpha@{scale}x.png")

    wordmark().save(RESOURCES / "fennick-wordmark-white.png", "PNG", optimize=False)
    paths = logo_paths()
    write_logo_header(paths)
    write_logo_svg(paths)


def print_places() -> None:
    """The places this script draws under, one a line: name, then x, y, width, height."""
    for name in ("chipKnob", "crunchKnob", "echoKnob", "octaveKey", "typeKey", "glow", "slotLight"):
        print(name, *(f"{v:g}" for v in BOXES[name]))


if __name__ == "__main__":
    if sys.argv[1:] == ["--places"]:
        print_places()
    else:
        main()
