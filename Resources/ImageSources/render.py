#!/usr/bin/python3
"""Renders the program's images from the SVG drawings beside this script.

Each <folder>/<name>.svg becomes Resources/Images/<folder>/<name>.png at the SVG's own size. The
loading animation frames and the upgrade prompt's animation are drawn by the functions below (their
SVGs are written next to the others first), and the animation is put together as a GIF.

Needs rsvg-convert (Debian librsvg2-bin) and Pillow (python3-pil). The PNGs and the GIF are committed,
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


def write_generated():
    for i in range(1, 7):
        (HERE / "Login" / "logining" / f"logining_{i}.svg").write_text(loading_frame(i - 1))
    for i in range(8):
        (HERE / "Login" / "sleepzz" / f"frame_{i}.svg").write_text(sleep_frame(i))


def render(svg, png):
    png.parent.mkdir(parents=True, exist_ok=True)
    subprocess.run(["rsvg-convert", "-o", str(png), str(svg)], check=True)


def main():
    write_generated()
    for svg in sorted(HERE.rglob("*.svg")):
        rel = svg.relative_to(HERE)
        if rel.parts[:2] == ("Login", "sleepzz"):
            continue
        if rel.parts[:2] == ("Login", "logining"):
            rel = pathlib.Path("Login") / rel.name
        render(svg, (IMAGES / rel).with_suffix(".png"))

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
