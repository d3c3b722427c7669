# Kuvora - telephone dialler. SPDX-License-Identifier: GPL-3.0-or-later
"""Contrast of the text in areas of a screen shot with the area's fill.

Usage: contrast.py SHOT AREA...
SHOT holds "x y RRGGBB" lines; each AREA is NAME:X0,Y0,X1,Y1 (X1, Y1 not
included). The fill of an area is its commonest colour, its text the pixel
that differs most from that fill (the core of the glyphs, not their
antialiased edges). Prints one line per area and ends with status 1 when an
area holds no text or its text's contrast is under 4.5:1 (WCAG AA).
"""

import collections
import sys

READABLE = 4.5


def luminance(rgb):
    def linear(c):
        c /= 255
        return c / 12.92 if c <= 0.04045 else ((c + 0.055) / 1.055) ** 2.4

    r, g, b = (int(rgb[i:i + 2], 16) for i in (0, 2, 4))
    return 0.2126 * linear(r) + 0.7152 * linear(g) + 0.0722 * linear(b)


def contrast(a, b):
    la, lb = luminance(a), luminance(b)
    return (max(la, lb) + 0.05) / (min(la, lb) + 0.05)


def main(shot_file, areas):
    shot = {}
    with open(shot_file) as f:
        for line in f:
            x, y, colour = line.split()
            shot[int(x), int(y)] = colour.upper()
    ok = True
    for area in areas:
        name, box = area.rsplit(":", 1)
        x0, y0, x1, y1 = map(int, box.split(","))
        pixels = [shot[x, y] for x in range(x0, x1) for y in range(y0, y1) if (x, y) in shot]
        if not pixels:
            print(f"{name}: outside the shot")
            ok = False
            continue
        fill = collections.Counter(pixels).most_common(1)[0][0]
        text = max(pixels, key=lambda p: contrast(p, fill))
        ratio = contrast(text, fill)
        inked = sum(1 for p in pixels if contrast(p, fill) >= 1.5)
        verdict = "ok"
        if inked < 5:
            verdict = "NO TEXT"
            ok = False
        elif ratio < READABLE:
            verdict = "UNREADABLE"
            ok = False
        print(f"{name}: text {text} on {fill}, {ratio:.2f}:1 {verdict}")
    return 0 if ok else 1


if __name__ == "__main__":
    sys.exit(main(sys.argv[1], sys.argv[2:]))
