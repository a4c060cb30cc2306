#!/usr/bin/env python3
"""Designs the six speaker cabinets of the Cabinet unit and writes Source/effects/CabinetTables.h.

Regenerate from the repository root with:

    python3 tools/cabinet-designer/design_cabinets.py > Source/effects/CabinetTables.h

Each cabinet is a convolution kernel of N taps; tap k (k = 1..N) weighs the sample k processed
samples back with the coefficient sign x (base + V x slope), where V grows with the loudness.
The unit mixes the kernel at a fifth of its gain, so a kernel whose pass band sits near 5 makes
a full-drive cabinet about as loud as the dry signal.

How a cabinet is made:
1. A target speaker response is built from a few resonant sections (the bilinear transform of
   the usual analogue prototypes, at the unit's working rate of 44.1 kHz): a second-order
   high-pass for the cone's low-end resonance (closed boxes ring higher, open backs lose low
   end), peaks and dips for the body and the presence, and a two-stage low-pass for the cone
   break-up. A kernel of about 85 taps (under 2 ms) cannot draw detail finer than about 500 Hz,
   so the low end comes out as a broad shelf whose height is what the cabinet's size decides.
2. The kernel is fitted to the target's magnitude by weighted least squares on a logarithmic
   frequency grid, with the phase left free: the fit alternates between solving for the taps
   with the target phase fixed and taking the phase of the fitted response as the next target
   phase. A ridge term that grows along the kernel keeps the tail decaying.
3. Some taps are given and stay as they are: the rows of cabinet 4 ("Small") listed
   in FIXED_SMALL, and the first five taps of cabinets 0, 1 and 5. The fit solves for the rest.
4. The same fit against a "loud" target (the cone pushed hard: less low end, a sharper and
   higher presence, an earlier break-up) gives the kernel at V = 1; the slope of each tap is
   the loud coefficient minus the quiet one, in the tap's sign.
"""

import cmath
import math
import sys

RATE = 44100.0
GRID = [20.0 * (1000.0 ** (i / 299.0)) for i in range(300)]  # 20 Hz .. 20 kHz
LOUD_SENSITIVITY = 0.8
RIDGE = 0.02
PASS_BAND_PEAK = 7.0

# (sign, base, slope) of taps that are given, by tap number.
FIXED_SMALL = {
    1: (1, 1.4213307061985523, -0.182709038131045),
    2: (1, 1.4720968617187382, -0.27954009590498585),
    3: (1, 1.3464801133126529, -0.4717834355630196),
    4: (1, 0.8213380403612458, -0.41060189990353935),
    5: (1, 0.21628057120466901, -0.26062442734317454),
    6: (-1, 0.30306716082877883, 0.10067648425439185),
    7: (-1, 0.69484313178531876, -0.096555748417022857),
    82: (1, 0.06080831637644498, -0.02909500789113911),
}


def first_five(bases):
    return {k + 1: (1, b, None) for k, b in enumerate(bases)}


# --- target responses -------------------------------------------------------------------------

def biquad(kind, f0, q, gain_db=0.0):
    """Coefficients (b0, b1, b2, a1, a2) of the usual bilinear-transform sections."""
    w = 2.0 * math.pi * f0 / RATE
    cw, sw = math.cos(w), math.sin(w)
    alpha = sw / (2.0 * q)
    a = 10.0 ** (gain_db / 40.0)
    if kind == "lowpass":
        b = ((1 - cw) / 2, 1 - cw, (1 - cw) / 2)
        den = (1 + alpha, -2 * cw, 1 - alpha)
    elif kind == "highpass":
        b = ((1 + cw) / 2, -(1 + cw), (1 + cw) / 2)
        den = (1 + alpha, -2 * cw, 1 - alpha)
    elif kind == "peak":
        b = (1 + alpha * a, -2 * cw, 1 - alpha * a)
        den = (1 + alpha / a, -2 * cw, 1 - alpha / a)
    else:
        raise ValueError(kind)
    return tuple(x / den[0] for x in b) + (den[1] / den[0], den[2] / den[0])


def response(sections, f):
    z1 = cmath.exp(-2j * math.pi * f / RATE)
    h = 1.0
    for b0, b1, b2, a1, a2 in sections:
        h *= (b0 + b1 * z1 + b2 * z1 * z1) / (1 + a1 * z1 + a2 * z1 * z1)
    return h


def speaker(low_hz, low_q, peaks, breakup_hz, breakup_q, second_breakup_hz):
    sections = [biquad("highpass", low_hz, low_q)]
    sections += [biquad("peak", f, q, g) for f, q, g in peaks]
    sections += [biquad("lowpass", breakup_hz, breakup_q), biquad("lowpass", second_breakup_hz, 0.6)]
    return sections


def loud(low_hz, low_q, peaks, breakup_hz, breakup_q, second_breakup_hz):
    """The same cone pushed hard: stiffer low end, sharper and higher presence, earlier break-up."""
    louder_peaks = [(f * 1.12, q * 1.3, g + 2.5 if g > 0 else g) for f, q, g in peaks]
    return speaker(low_hz * 1.4, low_q * 0.8, louder_peaks + [(180.0, 0.7, -3.0)], breakup_hz * 0.85, breakup_q * 1.2,
                   second_breakup_hz * 0.85)


# name, taps, speaker shape, fixed taps
CABINETS = [
    # A closed 4x12 stack: a tight, thumping low end, scooped mids, presence around 2 kHz and
    # break-up near 4.5 kHz.
    ("Stack", 83, (75.0, 1.2, [(180.0, 0.8, 4.0), (750.0, 0.9, -6.0), (2000.0, 1.3, 5.0)], 4400.0, 1.0, 6000.0),
     first_five([1.296, 1.423, 1.287, 0.886, 0.371])),
    # An open-back vintage combo: thin low end (the open back cancels it), a warm mid hump around
    # 1 kHz and a narrow chime at 3 kHz.
    ("Vintage", 84, (160.0, 0.55, [(1000.0, 0.8, 5.0), (3200.0, 2.5, 5.0)], 6000.0, 0.7, 8000.0),
     first_five([1.317, 1.472, 1.304, 0.818, 0.199])),
    # A bright boutique box: lean lows, hollow low mids, strong presence at 4 kHz and some air.
    ("Boutique", 85, (130.0, 0.7, [(400.0, 0.9, -5.0), (4000.0, 1.0, 8.0), (7000.0, 2.0, 4.0)], 9000.0, 0.8, 11000.0),
     {}),
    # A large cabinet with deep low end and a dark top.
    ("Large", 87, (55.0, 1.3, [(110.0, 0.8, 5.0), (1800.0, 1.2, 2.0)], 3600.0, 0.9, 5000.0), {}),
    # A small speaker as in a handheld console: no bass, a resonant upper-mid bump, early roll-off.
    ("Small", 82, (480.0, 1.4, [(2500.0, 1.6, 7.0)], 4600.0, 1.1, 6000.0), FIXED_SMALL),
    # A bass rig: very deep and hot in the lows, scooped low mids, the top gone by 4 kHz.
    ("Bass Rig", 81, (40.0, 1.0, [(80.0, 0.9, 3.0), (600.0, 0.8, -6.0)], 3400.0, 0.7, 5000.0),
     first_five([1.355, 1.635, 1.823, 1.862, 1.673])),
]


# --- kernels ----------------------------------------------------------------------------------

def impulse_response(sections, length=512):
    """Runs the sections (direct form I) on a unit impulse."""
    signal = [1.0] + [0.0] * (length - 1)
    for b0, b1, b2, a1, a2 in sections:
        out, x1, x2, y1, y2 = [], 0.0, 0.0, 0.0, 0.0
        for x in signal:
            y = b0 * x + b1 * x1 + b2 * x2 - a1 * y1 - a2 * y2
            out.append(y)
            x1, x2, y1, y2 = x, x1, y, y1
        signal = out
    return signal


def onset(ir):
    """Where the response starts: the first sample above a fifth of the peak, less one."""
    peak = max(abs(x) for x in ir)
    return max(0, next(i for i, x in enumerate(ir) if abs(x) > 0.2 * peak) - 1)


def kernel(ir, start, count):
    """count taps from the response's start, faded out over the last quarter."""
    fade_from = int(count * 0.75)
    taps = []
    for k in range(count):
        fade = 1.0
        if k >= fade_from:
            fade = 0.5 + 0.5 * math.cos(math.pi * (k - fade_from + 1) / (count - fade_from + 1))
        taps.append(ir[start + k] * fade)
    return taps


def kernel_response(taps, f):
    w = 2.0 * math.pi * f / RATE
    return sum(c * cmath.exp(-1j * w * (k + 1)) for k, c in enumerate(taps))


def peak_level(taps):
    return max(abs(kernel_response(taps, f)) for f in GRID)


def solve(matrix, rhs):
    """Gaussian elimination with partial pivoting."""
    n = len(rhs)
    m = [row[:] + [rhs[i]] for i, row in enumerate(matrix)]
    for col in range(n):
        pivot = max(range(col, n), key=lambda r: abs(m[r][col]))
        m[col], m[pivot] = m[pivot], m[col]
        for r in range(col + 1, n):
            factor = m[r][col] / m[col][col]
            if factor != 0.0:
                row, top = m[r], m[col]
                for c in range(col, n + 1):
                    row[c] -= factor * top[c]
    x = [0.0] * n
    for r in range(n - 1, -1, -1):
        x[r] = (m[r][n] - sum(m[r][c] * x[c] for c in range(r + 1, n))) / m[r][r]
    return x


def refit(goal_taps, fixed):
    """Puts the fixed taps in and moves the free ones so the response stays near goal_taps'.

    Least squares on the complex response over the grid, weighted towards relative accuracy,
    with a ridge that keeps every free tap near its goal.
    """
    count = len(goal_taps)
    omegas = [2.0 * math.pi * f / RATE for f in GRID]
    goal = [kernel_response(goal_taps, f) for f in GRID]
    level = max(abs(g) for g in goal)
    weight = [1.0 / (abs(g) / level + 0.05) ** 2 for g in goal]
    free = [k for k in range(1, count + 1) if k not in fixed]
    lags = [sum(wt * math.cos(om * d) for wt, om in zip(weight, omegas)) for d in range(count + 1)]
    ridge = RIDGE * lags[0]
    matrix = [[lags[abs(a - b)] + (ridge if a == b else 0.0) for b in free] for a in free]
    known = [sum(value * cmath.exp(-1j * om * k) for k, value in fixed.items()) for om in omegas]
    residual = [g - kn for g, kn in zip(goal, known)]
    rhs = [sum(wt * (r * cmath.exp(1j * om * k)).real for wt, r, om in zip(weight, residual, omegas))
           + ridge * goal_taps[k - 1] for k in free]
    taps = list(goal_taps)
    for k, value in fixed.items():
        taps[k - 1] = value
    for k, value in zip(free, solve(matrix, rhs)):
        taps[k - 1] = value
    return taps


def design(name, count, shape, fixed):
    quiet_ir = impulse_response(speaker(*shape))
    loud_ir = impulse_response(loud(*shape))
    start = onset(quiet_ir)
    quiet = kernel(quiet_ir, start, count)
    louder = kernel(loud_ir, start, count)

    quiet_fixed = {k: sg * b for k, (sg, b, _) in fixed.items()}
    loud_fixed = {k: sg * (b + sl) for k, (sg, b, sl) in fixed.items() if sl is not None}
    if quiet_fixed:
        # The level that best matches the given taps.
        gain = sum(quiet[k - 1] * v for k, v in quiet_fixed.items()) / sum(quiet[k - 1] ** 2 for k in quiet_fixed)
    else:
        gain = PASS_BAND_PEAK / peak_level(quiet)
    shaped = refit([gain * x for x in quiet], quiet_fixed)
    # Loudness moves each tap as it moves the prototype's, from wherever the tap ended up.
    louder = refit([q + gain * (LOUD_SENSITIVITY * lo - qp) for q, lo, qp in zip(shaped, louder, quiet)], loud_fixed)
    quiet = shaped

    rows = []
    for k in range(1, count + 1):
        if k in fixed and fixed[k][2] is not None:
            rows.append(fixed[k])
            continue
        sign = 1 if quiet[k - 1] >= 0.0 else -1
        rows.append((sign, abs(quiet[k - 1]), sign * (louder[k - 1] - quiet[k - 1])))
    return name, rows, gain


def report(name, rows, level):
    quiet = [s * b for s, b, _ in rows]
    marks = [50, 100, 200, 500, 1000, 2000, 3000, 5000, 8000, 12000, 16000]
    levels = " ".join(f"{f}:{20 * math.log10(abs(kernel_response(quiet, f)) + 1e-12):6.1f}" for f in marks)
    bases = [b for _, b, _ in rows]
    slopes = [sl for _, _, sl in rows]
    print(f"{name:9s} gain {level:5.2f} {levels}  base<= {max(bases):.2f} slope {min(slopes):.2f}..{max(slopes):.2f}", file=sys.stderr)


def header(cabinets):
    out = ["#pragma once", "",
           "// Generated by tools/cabinet-designer/design_cabinets.py; do not edit by hand. Regenerate with",
           "//     python3 tools/cabinet-designer/design_cabinets.py > Source/effects/CabinetTables.h",
           "// The script explains how each cabinet's response was made.", "",
           '#include "effects/CabinetModel.h"', "",
           "namespace fennick::units::fx_Cabinet", "{",
           "// clang-format off",
           "inline constexpr std::array<CabinetModel, 6> cabinetModels{{"]
    for name, rows in cabinets:
        out.append(f'    {{"{name}", {len(rows)}, {{{{')
        for sign, base, slope in rows:
            out.append(f"        {{{sign:+d}, {base!r}, {slope!r}}},")
        out.append("    }}},")
    out += ["}};", "// clang-format on", "} // namespace fennick::units::fx_Cabinet", ""]
    return "\n".join(out)


def main():
    designed = [design(*spec) for spec in CABINETS]
    for name, rows, level in designed:
        report(name, rows, level)
    cabinets = [(name, rows) for name, rows, _ in designed]
    sys.stdout.write(header(cabinets))


if __name__ == "__main__":
    main()
