#!/usr/bin/env python3
"""Lays screenshots side by side, shrunk, in one PNG: a film strip to look at a moment frame by frame.

    tools/look/filmstrip.py OUT.png WIDTH FRAME.png...      (WIDTH: each frame's width in the strip, pixels)

Frames made with `tetherorb --screenshot F.png --frames N --film-every K --film-from A`. Standard library only.
"""
import os
import struct
import sys
import zlib

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from luminance import read_png  # noqa: E402


def shrink(width, height, channels, rows, out_w):
    step = width / out_w
    out_h = int(height / step)
    out = []
    for y in range(out_h):
        row = rows[min(int(y * step), height - 1)]
        line = bytearray()
        for x in range(out_w):
            i = min(int(x * step), width - 1) * channels
            line += row[i:i + 3]
        out.append(line)
    return out_h, out


def write_png(path, width, height, rows):
    raw = b"".join(b"\x00" + bytes(r) for r in rows)
    def chunk(kind, body):
        return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body) & 0xFFFFFFFF)
    with open(path, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n")
        f.write(chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0)))
        f.write(chunk(b"IDAT", zlib.compress(raw, 9)))
        f.write(chunk(b"IEND", b""))


def main(argv):
    if len(argv) < 4:
        raise SystemExit(__doc__)
    out, w, files = argv[1], int(argv[2]), argv[3:]
    frames = [shrink(*read_png(f), w) for f in files]
    h = max(fh for fh, _ in frames)
    gap = 4
    total = len(frames) * w + (len(frames) - 1) * gap
    rows = []
    for y in range(h):
        line = bytearray()
        for i, (fh, fr) in enumerate(frames):
            line += fr[y] if y < fh else bytearray(3 * w)
            if i + 1 < len(frames):
                line += bytearray(b"\xff\xff\xff" * gap)
        rows.append(line)
    write_png(out, total, h, rows)


if __name__ == "__main__":
    main(sys.argv)
