#!/usr/bin/python3
"""Renders the program's images from the SVG drawings beside this script.

Each <folder>/<name>.svg becomes Resources/Images/<folder>/<name>.png at the SVG's own size. The
loading animation frames and the upgrade prompt's animation are drawn by the functions below (their
SVGs are written next to the others first), and the animation is put together as a GIF.

Needs rsvg-convert (Debian librsvg2-bin) and Pillow (python3-pil; not for the download indicator, and
--without-pillow skips the one GIF that needs it). The PNGs and the GIF are committed,
so building the program needs neither.
"""
import math
import pathlib
import subprocess
import sys
import tempfile

HERE = pathlib.Path(__file__).resolve().parent
IMAGES = HERE.parent / "Images"


def loading_frame(index, count=6):
    """A ring of twelve dots whose bright head turns one step per frame."""
    dots = []
    for i in range(12):
        angle = 2 * math.pi * i / 12 - math.pi / 2
        x = 45 + 30 * math.cos(angle)
        y = 45 + 30 * math.sin(angle)
        age = (index * 2 - i) % 12  # 0 is the head
        opacity = max(0.15, 1.0 - age * 0.11)
        radius = 5.2 - min(age, 8) * 0.25
        dots.append(f'<circle cx="{x:.2f}" cy="{y:.2f}" r="{radius:.2f}" fill="#2eb5ed" opacity="{opacity:.2f}"/>')
    return ('<svg xmlns="http://www.w3.org/2000/svg" width="90" height="90" viewBox="0 0 90 90">\n  '
            + "\n  ".join(dots) + "\n</svg>\n")


def sleep_frame(index, count=8):
    """A crescent moon with three letters z rising from it, one after another."""
    parts = ['<rect width="170" height="142" fill="#ffffff"/>',
             '<path d="M78 30a42 42 0 1 0 40 58a34 34 0 0 1-40-58z" fill="#6dbcee"/>',
             '<path d="M28 112h30l6-12l8 24l9-34l7 22h54" fill="none" stroke="#2eb5ed" stroke-width="4" '
             'stroke-linecap="round" stroke-linejoin="round"/>']
    for k in range(3):
        phase = (index - k * 2) % count
        if phase >= 6:
            continue
        size = 12 + k * 4
        x = 104 + k * 16
        y = 60 - k * 16 - phase * 2
        opacity = 1.0 - phase * 0.14
        parts.append(f'<text x="{x}" y="{y}" font-family="DejaVu Sans" font-weight="bold" font-size="{size}" '
                     f'fill="#2eb5ed" opacity="{opacity:.2f}">z</text>')
    return ('<svg xmlns="http://www.w3.org/2000/svg" width="170" height="142" viewBox="0 0 170 142">\n  '
            + "\n  ".join(parts) + "\n</svg>\n")


def download_frame(index, count=8):
    """A ring of eight dots whose bright head turns one step per frame (the download indicator)."""
    dots = []
    for i in range(count):
        angle = 2 * math.pi * i / count - math.pi / 2
        x = 16 + 11 * math.cos(angle)
        y = 16 + 11 * math.sin(angle)
        age = (index - i) % count  # 0 is the head
        opacity = max(0.2, 1.0 - age * 0.12)
        radius = 3.4 - min(age, 6) * 0.25
        dots.append(f'<circle cx="{x:.2f}" cy="{y:.2f}" r="{radius:.2f}" fill="#34afef" opacity="{opacity:.2f}"/>')
    return ('<svg xmlns="http://www.w3.org/2000/svg" width="32" height="32" viewBox="0 0 32 32">\n  '
            + "\n  ".join(dots) + "\n</svg>\n")


def read_png_rgba(path):
    """The pixels of an 8-bit RGBA PNG as rows of (r, g, b, a) tuples (what rsvg-convert writes)."""
    import struct
    import zlib
    data = pathlib.Path(path).read_bytes()
    pos, idat, width, height = 8, b"", 0, 0
    while pos < len(data):
        length, kind = struct.unpack(">I4s", data[pos:pos + 8])
        chunk = data[pos + 8:pos + 8 + length]
        if kind == b"IHDR":
            width, height, depth, colour = struct.unpack(">IIBB", chunk[:10])
            if depth != 8 or colour != 6:
                raise ValueError(f"{path}: not an 8-bit RGBA PNG")
        elif kind == b"IDAT":
            idat += chunk
        pos += 12 + length
    raw = zlib.decompress(idat)
    stride = width * 4
    rows, previous = [], bytearray(stride)
    for y in range(height):
        kind = raw[y * (stride + 1)]
        line = bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
        for x in range(stride):
            left = line[x - 4] if x >= 4 else 0
            up = previous[x]
            corner = previous[x - 4] if x >= 4 else 0
            if kind == 1:
                line[x] = (line[x] + left) & 255
            elif kind == 2:
                line[x] = (line[x] + up) & 255
            elif kind == 3:
                line[x] = (line[x] + (left + up) // 2) & 255
            elif kind == 4:
                p = left + up - corner
                pa, pb, pc = abs(p - left), abs(p - up), abs(p - corner)
                pred = left if pa <= pb and pa <= pc else (up if pb <= pc else corner)
                line[x] = (line[x] + pred) & 255
        rows.append([tuple(line[i:i + 4]) for i in range(0, stride, 4)])
        previous = line
    return rows


def lzw_gif(indices, min_size=8):
    """GIF's LZW compression of palette indices, as data sub-blocks."""
    clear, end = 1 << min_size, (1 << min_size) + 1
    out, bits, nbits = bytearray(), 0, 0
    size = min_size + 1

    def emit(code):
        nonlocal bits, nbits
        bits |= code << nbits
        nbits += size
        while nbits >= 8:
            out.append(bits & 255)
            bits >>= 8
            nbits -= 8

    table = {bytes([i]): i for i in range(clear)}
    next_code = end + 1
    emit(clear)
    word = b""
    for value in indices:
        candidate = word + bytes([value])
        if candidate in table:
            word = candidate
            continue
        emit(table[word])
        if next_code < 4096:
            table[candidate] = next_code
            next_code += 1
            if next_code > (1 << size) and size < 12:
                size += 1
        else:
            emit(clear)
            table = {bytes([i]): i for i in range(clear)}
            next_code, size = end + 1, min_size + 1
        word = bytes([value])
    if word:
        emit(table[word])
    emit(end)
    if nbits:
        out.append(bits & 255)
    blocks = bytearray([min_size])
    for i in range(0, len(out), 255):
        piece = out[i:i + 255]
        blocks += bytes([len(piece)]) + piece
    return bytes(blocks + b"\x00")


def write_gif(frames_rgba, path, delay_cs):
    """An endlessly looping GIF of RGBA frames; pixels less than half opaque are transparent."""
    import struct
    palette, frames = [(0, 0, 0)], []
    for rows in frames_rgba:
        indices = []
        for row in rows:
            for r, g, b, a in row:
                if a < 128:
                    indices.append(0)
                    continue
                colour = (r * 255 // a, g * 255 // a, b * 255 // a) if a < 255 else (r, g, b)
                colour = tuple(min(255, c) & 0xF8 for c in colour)
                if colour not in palette:
                    palette.append(colour)
                indices.append(palette.index(colour))
        frames.append(indices)
    if len(palette) > 256:
        raise ValueError("too many colours for one GIF palette")
    palette += [(0, 0, 0)] * (256 - len(palette))
    height, width = len(frames_rgba[0]), len(frames_rgba[0][0])
    gif = bytearray(b"GIF89a" + struct.pack("<HHBBB", width, height, 0xF7, 0, 0))
    gif += b"".join(bytes(c) for c in palette)
    gif += b"\x21\xff\x0bNETSCAPE2.0\x03\x01\x00\x00\x00"
    for indices in frames:
        gif += b"\x21\xf9\x04" + bytes([0x09]) + struct.pack("<H", delay_cs) + b"\x00\x00"
        gif += b"\x2c" + struct.pack("<HHHHB", 0, 0, width, height, 0)
        gif += lzw_gif(indices)
    gif += b"\x3b"
    pathlib.Path(path).write_bytes(gif)


def write_generated():
    for i in range(1, 7):
        (HERE / "Login" / "logining" / f"logining_{i}.svg").write_text(loading_frame(i - 1))
    for i in range(8):
        (HERE / "Login" / "sleepzz" / f"frame_{i}.svg").write_text(sleep_frame(i))
    (HERE / "Common" / "downvz").mkdir(exist_ok=True)
    for i in range(8):
        (HERE / "Common" / "downvz" / f"frame_{i}.svg").write_text(download_frame(i))


def render_download_indicator():
    """The download indicator's GIF, without any module beyond Python's own."""
    with tempfile.TemporaryDirectory() as tmp:
        frames = []
        for svg in sorted((HERE / "Common" / "downvz").glob("frame_*.svg")):
            png = pathlib.Path(tmp) / (svg.stem + ".png")
            render(svg, png)
            frames.append(read_png_rgba(png))
    write_gif(frames, IMAGES / "Common" / "downvz.gif", delay_cs=10)


def render(svg, png):
    png.parent.mkdir(parents=True, exist_ok=True)
    subprocess.run(["rsvg-convert", "-o", str(png), str(svg)], check=True)


def main():
    write_generated()
    for svg in sorted(HERE.rglob("*.svg")):
        rel = svg.relative_to(HERE)
        if rel.parts[:2] in (("Login", "sleepzz"), ("Common", "downvz")):
            continue
        if rel.parts[:2] == ("Login", "logining"):
            rel = pathlib.Path("Login") / rel.name
        render(svg, (IMAGES / rel).with_suffix(".png"))
    render_download_indicator()
    if "--without-pillow" in sys.argv:
        return 0

    from PIL import Image
    frames = []
    with tempfile.TemporaryDirectory() as tmp:
        for svg in sorted((HERE / "Login" / "sleepzz").glob("frame_*.svg")):
            png = pathlib.Path(tmp) / (svg.stem + ".png")
            render(svg, png)
            frames.append(Image.open(png).convert("RGB").convert("P", palette=Image.ADAPTIVE, colors=64))
    frames[0].save(IMAGES / "Login" / "sleepzz.gif", save_all=True, append_images=frames[1:],
                   duration=180, loop=0, optimize=False)
    return 0


if __name__ == "__main__":
    sys.exit(main())
