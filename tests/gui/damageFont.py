#!/usr/bin/python3
"""Writes a damaged copy of a TrueType font: seeded noise over one table ("glyf", "loca") or
over the middle half of the file ("middle"). The header and the table directory stay intact,
so the file still looks like a font to every header check.

Usage: damageFont.py SOURCE DESTINATION REGION SEED"""
import random
import struct
import sys

source, destination, region, seed = sys.argv[1], sys.argv[2], sys.argv[3], int(sys.argv[4])
with open(source, "rb") as f:
    data = bytearray(f.read())
start, length = len(data) // 4, len(data) // 2
(tables,) = struct.unpack(">H", data[4:6])
for i in range(tables):
    tag, _checksum, offset, size = struct.unpack(">4sIII", data[12 + 16 * i:28 + 16 * i])
    if tag.decode("latin-1") == region:
        start, length = offset, size
noise = random.Random(seed)
data[start:start + length] = bytes(noise.randrange(256) for _ in range(length))
with open(destination, "wb") as f:
    f.write(data)
