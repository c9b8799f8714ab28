"""The smooth frames' peer: a single-threaded pycairo script that draws the
strokes of every frame of a run (or of a sheet's sequence) scale times larger,
anti-aliased, black on white, and writes each as an 8-bit grey PNG into a new
folder: what `vellumo-cli frames|sheet --scale K --smooth --format png`
writes, by the shortest way Cairo offers. The goals bench times the two.

Usage: smooth_peer.py FOLDER SCALE PEN FRAMES KEY.dat KEY.dat [KEY.dat ...]
Two keys make a pair's run of FRAMES steps; more make a sheet's sequence
without holds or cycle, FRAMES steps a way. FOLDER must not exist yet.
"""
import os
import sys

import cairo


def read_outline(name):
    with open(name, "rb") as f:
        return [tuple(int(v) for v in line.split(b",")) for line in f.read().splitlines() if line]


def step_position(begin, delta, i, n):
    # i x delta / n rounded half to even, in integers.
    q, r = divmod(i * delta, n)
    if 2 * r > n or (2 * r == n and q % 2):
        q += 1
    return begin + q


def strokes_at(begin, end, i, n):
    """The strokes of step i of n as the run draws them: the first entry
    places the pen, a point after a pen-up (x = -1) starts a stroke there,
    other negative entries draw nothing, the end marker (x = -3) ends it."""
    strokes, prev = [], None
    for j, (bx, by) in enumerate(begin):
        if bx == -3:
            break
        ex, ey = end[j] if j < len(end) else (0, 0)
        p = (bx, by) if bx < 0 else (step_position(bx, ex - bx, i, n), step_position(by, ey - by, i, n))
        if j == 0:
            strokes.append([p])
        elif bx >= 0:
            if prev == -1:
                strokes.append([p])
            strokes[-1].append(p)
        prev = bx
    return strokes


def main():
    folder, scale, pen, frames = sys.argv[1], int(sys.argv[2]), int(sys.argv[3]), int(sys.argv[4])
    keys = [read_outline(name) for name in sys.argv[5:]]
    sequence = []
    for s in range(len(keys) - 1):
        last = frames + 1 if s == len(keys) - 2 else frames
        sequence += [(keys[s], keys[s + 1], i) for i in range(last)]
    digits = max(3, len(str(len(sequence) - 1)))
    os.mkdir(folder)
    width, height = 160 * scale, 120 * scale
    surface = cairo.ImageSurface(cairo.FORMAT_A8, width, height)
    cr = cairo.Context(surface)
    cr.set_line_cap(cairo.LINE_CAP_ROUND)
    cr.set_line_join(cairo.LINE_JOIN_ROUND)
    cr.set_line_width(pen * scale)
    for index, (begin, end, i) in enumerate(sequence):
        # Every pixel white, then the ink taken out of it: 255 less coverage.
        cr.set_operator(cairo.OPERATOR_SOURCE)
        cr.set_source_rgba(0, 0, 0, 1)
        cr.paint()
        cr.set_operator(cairo.OPERATOR_CLEAR)
        for stroke in strokes_at(begin, end, i, frames):
            if len(stroke) < 2:
                continue
            cr.move_to((stroke[0][0] + 0.5) * scale, (stroke[0][1] + 0.5) * scale)
            for x, y in stroke[1:]:
                cr.line_to((x + 0.5) * scale, (y + 0.5) * scale)
            cr.stroke()
        surface.flush()
        surface.write_to_png(os.path.join(folder, str(index).zfill(digits) + ".png"))


main()
