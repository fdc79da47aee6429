#!/usr/bin/env python3
"""Draws the pointing-hand cursor of the link labels (resource 103) and writes
it as a 32 by 32 monochrome .cur with its hot spot at the fingertip (5, 0):
    tools/make-hand-cursor.py saver/resources/hand.cur
B is black, W white, anything else transparent."""
import struct
import sys

HAND = """
....BB
...BWWB
...BWWB
...BWWB
...BWWB
...BWWBBB
...BWWBWWBBB
...BWWBWWBWWBB
BB.BWWBWWBWWBWB
BWBBWWWWWWWWBWWB
BWWBWWWWWWWWWWWB
.BWBWWWWWWWWWWWB
..BWWWWWWWWWWWWB
..BWWWWWWWWWWWWB
...BWWWWWWWWWWWB
...BWWWWWWWWWWB
....BWWWWWWWWWB
....BWWWWWWWWB
.....BWWWWWWWB
.....BWWWWWWWB
.....BBBBBBBBB
"""
SIZE = 32
HOT_SPOT = (5, 0)


def rows_of(art):
    lines = art.strip("\n").split("\n")
    return [line.ljust(SIZE, ".") for line in lines] + ["." * SIZE] * (SIZE - len(lines))


def packed(bits):
    """One 32-pixel row as four bytes, leftmost pixel in the top bit."""
    value = 0
    for bit in bits:
        value = (value << 1) | bit
    return value.to_bytes(SIZE // 8, "big")


def cursor_bytes(art):
    rows = rows_of(art)
    # Bottom-up rows. Colour bit: 1 white. Mask bit: 1 transparent.
    colour = b"".join(packed([c == "W" for c in row]) for row in reversed(rows))
    mask = b"".join(packed([c not in "BW" for c in row]) for row in reversed(rows))
    header = struct.pack("<IiiHHIIiiII", 40, SIZE, SIZE * 2, 1, 1, 0, len(colour) + len(mask), 0, 0, 2, 0)
    palette = bytes([0, 0, 0, 0, 255, 255, 255, 0])
    image = header + palette + colour + mask
    directory = struct.pack("<HHH", 0, 2, 1)
    entry = struct.pack("<BBBBHHII", SIZE, SIZE, 0, 0, HOT_SPOT[0], HOT_SPOT[1], len(image), 6 + 16)
    return directory + entry + image


if __name__ == "__main__":
    assert rows_of(HAND)[HOT_SPOT[1]][HOT_SPOT[0]] == "B", "the hot spot must be on the fingertip"
    with open(sys.argv[1], "wb") as out:
        out.write(cursor_bytes(HAND))
