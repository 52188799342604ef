#!/usr/bin/env python3
"""Reads SVG pages and page pictures back for the SVG reader tests (standard library only).

  svg_pages.py lines PAGE.svg...   prints, per page, a line "=== PAGE" and then the text of the
                                   page in UTF-8: the runs of one baseline (within 3 pixels: runs
                                   in fallback faces sit a pixel off) joined in order of x, one
                                   output line per baseline
  svg_pages.py links PAGE.svg      prints "href text" for every link of the page
  svg_pages.py gray PIC.png X Y    prints the grey value (0 black .. 255 white) of a pixel
  svg_pages.py ink A.png B.pgm [TOLERANCE]
                                   compares where ink is on two pictures of the same size and
                                   prints "size W H", "ink A B", "unmatched A B": the inked pixels
                                   of each (grey below 200) and how many of them have no inked
                                   pixel of the other within TOLERANCE pixels (default 2)
"""
import struct
import sys
import xml.etree.ElementTree as ET
import zlib

SVG = "{http://www.w3.org/2000/svg}"


def page_lines(path):
    root = ET.parse(path).getroot()
    if root.tag != SVG + "svg":
        raise SystemExit(f"{path}: the root element is {root.tag}, not an SVG svg element")
    runs = sorted((float(t.get("y")), float(t.get("x")), "".join(t.itertext()))
                  for t in root.iter(SVG + "text"))
    rows = []
    for y, x, content in runs:
        if rows and y - rows[-1][0] <= 3:
            rows[-1][1].append((x, content))
        else:
            rows.append((y, [(x, content)]))
    return ["".join(c for _, c in sorted(row, key=lambda r: r[0])) for _, row in rows]


def read_png_gray(path):
    data = open(path, "rb").read()
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        raise SystemExit(f"{path}: not a PNG file")
    pos, idat, width = 8, b"", 0
    while pos < len(data):
        length, kind = struct.unpack(">I4s", data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + length]
        if kind == b"IHDR":
            width, height, depth, colour, _, _, interlace = struct.unpack(">IIBBBBB", body)
            if depth != 8 or interlace != 0 or colour not in (0, 2, 4, 6):
                raise SystemExit(f"{path}: PNG layout not handled here")
            channels = {0: 1, 2: 3, 4: 2, 6: 4}[colour]
        elif kind == b"IDAT":
            idat += body
        pos += 12 + length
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
        prev = line
        gray = []
        for x in range(width):
            px = line[x * channels:(x + 1) * channels]
            if channels in (1, 2):
                v, alpha = px[0], (px[1] if channels == 2 else 255)
            else:
                v, alpha = (px[0] * 299 + px[1] * 587 + px[2] * 114) // 1000, \
                    (px[3] if channels == 4 else 255)
            # Transparent parts are the white page.
            gray.append((v * alpha + 255 * (255 - alpha)) // 255)
        rows.append(gray)
    return width, height, rows


def read_pgm(path):
    data = open(path, "rb").read()
    fields, pos = [], 0
    while len(fields) < 4:
        while data[pos:pos + 1].isspace():
            pos += 1
        if data[pos:pos + 1] == b"#":
            pos = data.index(b"\n", pos)
            continue
        end = pos
        while not data[end:end + 1].isspace():
            end += 1
        fields.append(data[pos:end])
        pos = end
    if fields[0] != b"P5" or fields[3] != b"255":
        raise SystemExit(f"{path}: not an 8-bit binary PGM file")
    width, height = int(fields[1]), int(fields[2])
    pos += 1
    return width, height, [list(data[pos + y * width:pos + (y + 1) * width]) for y in range(height)]


def ink(rows, threshold=200):
    return {(x, y) for y, row in enumerate(rows) for x, v in enumerate(row) if v < threshold}


def unmatched(a, b, tolerance):
    near = set()
    for (x, y) in b:
        for dy in range(-tolerance, tolerance + 1):
            for dx in range(-tolerance, tolerance + 1):
                near.add((x + dx, y + dy))
    return sum(1 for p in a if p not in near)


def main(argv):
    out = sys.stdout.buffer
    if len(argv) >= 2 and argv[1] == "lines":
        for path in argv[2:]:
            out.write(("=== " + path + "\n").encode("utf-8"))
            for line in page_lines(path):
                out.write((line + "\n").encode("utf-8", "surrogatepass"))
        return 0
    if len(argv) == 3 and argv[1] == "links":
        for a in ET.parse(argv[2]).getroot().iter(SVG + "a"):
            href = a.get("{http://www.w3.org/1999/xlink}href")
            out.write((f"{href} {''.join(a.itertext())}\n").encode("utf-8"))
        return 0
    if len(argv) == 5 and argv[1] == "gray":
        _, _, rows = read_png_gray(argv[2])
        print(rows[int(argv[4])][int(argv[3])])
        return 0
    if len(argv) >= 4 and argv[1] == "ink":
        tolerance = int(argv[4]) if len(argv) > 4 else 2
        wa, ha, a = read_png_gray(argv[2])
        wb, hb, b = (read_pgm if argv[3].endswith(".pgm") else read_png_gray)(argv[3])
        if (wa, ha) != (wb, hb):
            print(f"size {wa} {ha} differs from {wb} {hb}")
            return 1
        ia, ib = ink(a), ink(b)
        print(f"size {wa} {ha}")
        print(f"ink {len(ia)} {len(ib)}")
        print(f"unmatched {unmatched(ia, ib, tolerance)} {unmatched(ib, ia, tolerance)}")
        return 0
    print(__doc__)
    return 2


if __name__ == "__main__":
    sys.exit(main(sys.argv))
