#!/usr/bin/env python3
"""Writes the gallery's 16 x 16 toolbar pictures as PNG files with alpha, from the pixel maps below.

Each map is 16 rows of 16 characters; '.' is transparent, every other character a colour of PALETTE.
Run it from anywhere: the PNG files land next to this script, named NN-key.png (their order and key
in the image list that `uxkit2 ils import` makes of this folder).
"""
import os
import struct
import zlib

PALETTE = {
    "k": (0, 0, 0), "w": (255, 255, 255), "g": (128, 128, 128), "s": (192, 192, 192),
    "y": (255, 255, 0), "d": (128, 128, 0), "b": (0, 0, 128), "B": (0, 0, 255),
    "r": (128, 0, 0), "R": (255, 0, 0), "c": (0, 128, 128), "C": (0, 255, 255),
}

ICONS = [
    ("new", [
        "................",
        "..kkkkkkkk......",
        "..kwwwwwwkk.....",
        "..kwwwwwwkwk....",
        "..kwwwwwwkkkk...",
        "..kwwwwwwwwwk...",
        "..kwwwwwwwwwk...",
        "..kwwwwwwwwwk...",
        "..kwwwwwwwwwk...",
        "..kwwwwwwwwwk...",
        "..kwwwwwwwwwk...",
        "..kwwwwwwwwwk...",
        "..kwwwwwwwwwk...",
        "..kwwwwwwwwwk...",
        "..kkkkkkkkkkk...",
        "................",
    ]),
    ("open", [
        "................",
        "..........kkk...",
        ".........k...k.k",
        "..............kk",
        ".kkk.........kkk",
        "kywyk...........",
        "kwywkkkkkkkk....",
        "kywywywywywk....",
        "kwywykkkkkkkkkk.",
        "kywykdddddddddk.",
        "kwykdddddddddk..",
        "kykdddddddddk...",
        "kkdddddddddk....",
        "kkkkkkkkkkk.....",
        "................",
        "................",
    ]),
    ("save", [
        "................",
        ".kkkkkkkkkkkkkk.",
        ".kcckwwwwwwkcck.",
        ".kcckwwwwwwkcck.",
        ".kcckwwwwwwkcck.",
        ".kcckwwwwwwkcck.",
        ".kcckkkkkkkkcck.",
        ".kccccccccccccck",
        ".kccccccccccccck",
        ".kcckkkkkkkkkcck",
        ".kcckkkkkkssksck",
        ".kcckkkkkkssksck",
        ".kcckkkkkkssksck",
        "..kkkkkkkkkkkkkk",
        "................",
        "................",
    ]),
    ("cut", [
        "................",
        "...k.....k......",
        "...k.....k......",
        "...k.....k......",
        "...kk...kk......",
        "....k...k.......",
        "....kk.kk.......",
        ".....kkk........",
        "......k.........",
        ".....bkbb.......",
        "...bbb..bbb.....",
        "..b..b..b..b....",
        "..b..b..b..b....",
        "..b..b..b..b....",
        "...bb....bb.....",
        "................",
    ]),
    ("copy", [
        "kkkkkk..........",
        "kwwwwkk.........",
        "kwkkwkwk........",
        "kwwwwkkkk.......",
        "kwkkkwwwk.......",
        "kwwwwbbbbbb.....",
        "kwkkkbwwwwbb....",
        "kwwwwbwkkwbwb...",
        "kwkkkbwwwwbbbb..",
        "kwwwwbwkkkwwwb..",
        "kkkkkbwwwwwwwb..",
        ".....bwkkkkkwb..",
        ".....bwwwwwwwb..",
        ".....bwkkkkkwb..",
        ".....bwwwwwwwb..",
        ".....bbbbbbbbb..",
    ]),
    ("paste", [
        ".....kkkk.......",
        ".kkkkyyyykkkk...",
        "kdddkykkykdddk..",
        "kdkkkkkkkkkkdk..",
        "kdkwwwwwwwwkdk..",
        "kdkwwwwwwwwkdk..",
        "kdkwkbbbbbbbbbb.",
        "kdkwkbwwwwwwbbwb",
        "kdkwkbwkkkkwbkkb",
        "kdkwkbwwwwwwwwwb",
        "kdkkkbwkkkkkkkwb",
        "kdddkbwwwwwwwwwb",
        "kdddkbwkkkkkkkwb",
        ".kkkkbwwwwwwwwwb",
        ".....bbbbbbbbbbb",
        "................",
    ]),
    ("print", [
        "................",
        "....kkkkkkkkk...",
        "...kwwwwwwwk....",
        "...kwkkkkkwk....",
        "..kwwwwwwwk.....",
        "..kwkkkkkwkkkk..",
        ".kkkkkkkkkkkskk.",
        "kssssssssssksk..",
        "kkkkkkkkkkkkskk.",
        "kssssssyyssssk..",
        "kssssssssssskkk.",
        "kkkkkkkkkkkkksk.",
        ".ksssssssssskk..",
        "..kkkkkkkkkkk...",
        "................",
        "................",
    ]),
    ("help", [
        "................",
        ".....bbbbbb.....",
        "...bbBBBBBBbb...",
        "..bBBBwwwwBBBb..",
        "..bBBwwBBwwBBb..",
        ".bBBBwwBBwwBBBb.",
        ".bBBBBBBwwBBBBb.",
        ".bBBBBBwwBBBBBb.",
        ".bBBBBwwBBBBBBb.",
        ".bBBBBwwBBBBBBb.",
        "..bBBBBBBBBBBb..",
        "..bBBBBwwBBBBb..",
        "...bbBBwwBBbb...",
        ".....bbbbbb.....",
        "................",
        "................",
    ]),
]


def png(width, height, rows):
    raw = b"".join(b"\x00" + bytes(row) for row in rows)

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    header = struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(raw, 9))
            + chunk(b"IEND", b""))


def main():
    folder = os.path.dirname(os.path.abspath(__file__))
    for number, (key, pixels) in enumerate(ICONS, 1):
        assert len(pixels) == 16 and all(len(r) == 16 for r in pixels), key
        rows = []
        for line in pixels:
            row = []
            for ch in line:
                row += [0, 0, 0, 0] if ch == "." else list(PALETTE[ch]) + [255]
            rows.append(row)
        with open(os.path.join(folder, "%02d-%s.png" % (number, key)), "wb") as f:
            f.write(png(16, 16, rows))


if __name__ == "__main__":
    main()
