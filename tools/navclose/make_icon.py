#!/usr/bin/env python3
"""Writes navclose.ico: our 16 x 16, 16-colour program icon (a window with a
red cross), one 4-bit image with its transparency mask. Run it again only
to change the picture; the build uses the checked-in .ico."""
import struct
import sys

# The standard 16-colour palette, as (red, green, blue).
PALETTE = [
    (0x00, 0x00, 0x00), (0x80, 0x00, 0x00), (0x00, 0x80, 0x00), (0x80, 0x80, 0x00),
    (0x00, 0x00, 0x80), (0x80, 0x00, 0x80), (0x00, 0x80, 0x80), (0xC0, 0xC0, 0xC0),
    (0x80, 0x80, 0x80), (0xFF, 0x00, 0x00), (0x00, 0xFF, 0x00), (0xFF, 0xFF, 0x00),
    (0x00, 0x00, 0xFF), (0xFF, 0x00, 0xFF), (0x00, 0xFF, 0xFF), (0xFF, 0xFF, 0xFF),
]

# Top row first; a hex digit is a palette index, '.' is transparent.
PICTURE = [
    "................",
    ".00000000000000.",
    ".0CCCCCCCCCC7C0.",
    ".0CCCCCCCCCCCC0.",
    ".00000000000000.",
    ".0FFFFFFFFFFFF0.",
    ".0F99FFFFFF99F0.",
    ".0FF99FFFF99FF0.",
    ".0FFF99FF99FFF0.",
    ".0FFFF9999FFFF0.",
    ".0FFFF9999FFFF0.",
    ".0FFF99FF99FFF0.",
    ".0FF99FFFF99FF0.",
    ".0F99FFFFFF99F0.",
    ".0FFFFFFFFFFFF0.",
    ".00000000000000.",
]


def image():
    assert len(PICTURE) == 16 and all(len(row) == 16 for row in PICTURE)
    colours = b""
    mask = b""
    for row in reversed(PICTURE):  # bitmaps are stored bottom-up
        indices = [0 if c == "." else int(c, 16) for c in row]
        colours += bytes((indices[i] << 4) | indices[i + 1] for i in range(0, 16, 2))
        bits = 0
        for c in row:
            bits = (bits << 1) | (c == ".")
        mask += struct.pack(">H", bits) + b"\0\0"  # rows padded to 32 bits
    palette = b"".join(bytes((b, g, r, 0)) for r, g, b in PALETTE)
    # The height counts the colour image and the mask together.
    header = struct.pack("<IiiHHIIiiII", 40, 16, 32, 1, 4, 0, len(colours) + len(mask), 0, 0, 16, 0)
    return header + palette + colours + mask


def main():
    data = image()
    directory = struct.pack("<HHH", 0, 1, 1)
    entry = struct.pack("<BBBBHHII", 16, 16, 16, 0, 1, 4, len(data), 6 + 16)
    path = sys.argv[1] if len(sys.argv) > 1 else "navclose.ico"
    with open(path, "wb") as out:
        out.write(directory + entry + data)


if __name__ == "__main__":
    main()
