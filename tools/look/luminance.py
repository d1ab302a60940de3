#!/usr/bin/env python3
"""Measures how bright parts of a screenshot are: the mean luminance (Rec. 709, 0-255) of each box.

    tools/look/luminance.py shot.png ball=60,620,40,40 pillar=400,250,20,100 [pixel=87,642 ...]

A box is NAME=X,Y,W,H in pixels from the top left; NAME=X,Y is one pixel, printed with its colour. Used to
check that the ball stays the brightest thing in the world against the pillars of each level. Reads 8-bit
RGB and RGBA PNGs (what --screenshot writes) with the standard library only.
"""
import struct
import sys
import zlib


def read_png(path):
    data = open(path, "rb").read()
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        raise SystemExit(f"{path}: not a PNG")
    at, idat, width = 8, b"", 0
    while at < len(data):
        length, kind = struct.unpack(">I4s", data[at:at + 8])
        body = data[at + 8:at + 8 + length]
        if kind == b"IHDR":
            width, height, depth, colour, _, _, interlace = struct.unpack(">IIBBBBB", body)
            if depth != 8 or colour not in (2, 6) or interlace:
                raise SystemExit(f"{path}: only 8-bit RGB or RGBA without interlace")
            channels = 3 if colour == 2 else 4
        elif kind == b"IDAT":
            idat += body
        at += 12 + length
    raw = zlib.decompress(idat)
    stride = width * channels
    rows, prev = [], bytearray(stride)
    for y in range(height):
        f = raw[y * (stride + 1)]
        line = bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
        for i in range(stride):
            a = line[i - channels] if i >= channels else 0
            b = prev[i]
            c = prev[i - channels] if i >= channels else 0
            if f == 1:
                line[i] = (line[i] + a) & 255
            elif f == 2:
                line[i] = (line[i] + b) & 255
            elif f == 3:
                line[i] = (line[i] + (a + b) // 2) & 255
            elif f == 4:
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                line[i] = (line[i] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 255
        rows.append(line)
        prev = line
    return width, height, channels, rows


def main(argv):
    if len(argv) < 3:
        raise SystemExit(__doc__)
    width, height, channels, rows = read_png(argv[1])
    for spec in argv[2:]:
        name, _, numbers = spec.partition("=")
        v = [int(n) for n in numbers.split(",")]
        if len(v) == 2:
            px = rows[v[1]][v[0] * channels:v[0] * channels + 3]
            print(f"{name}: #{px[0]:02X}{px[1]:02X}{px[2]:02X} ({px[0]}, {px[1]}, {px[2]})")
            continue
        x, y, w, h = v
        total, n = 0.0, 0
        for yy in range(max(y, 0), min(y + h, height)):
            row = rows[yy]
            for xx in range(max(x, 0), min(x + w, width)):
                r, g, b = row[xx * channels:xx * channels + 3]
                total += 0.2126 * r + 0.7152 * g + 0.0722 * b
                n += 1
        print(f"{name}: mean luminance {total / max(n, 1):.1f} over {n} pixels")


if __name__ == "__main__":
    main(sys.argv)
