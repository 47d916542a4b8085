"""Writes art/contact-sheet.png: every picture under resources/Trelix (backgrounds, interface, skins,
pets, skeleton atlases) as a labelled thumbnail on a checkerboard, so that transparency, cropping
and colour can be checked at a glance."""
import os
import sys
from PIL import Image, ImageDraw, ImageFont

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from common import RES, ART  # noqa: E402

CELL_W, CELL_H, THUMB = 200, 232, 180
COLS = 10
FONT_PATH = "/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc"


def checker(w, h, s=10):
    im = Image.new("RGBA", (w, h), (236, 236, 236, 255))
    d = ImageDraw.Draw(im)
    for y in range(0, h, s):
        for x in range(0, w, s):
            if (x // s + y // s) % 2:
                d.rectangle([x, y, x + s - 1, y + s - 1], fill=(214, 214, 214, 255))
    return im


def pictures():
    out = []
    for root, _, files in os.walk(os.path.join(RES, "Trelix")):
        for name in files:
            if name.endswith(".png"):
                full = os.path.join(root, name)
                out.append(os.path.relpath(full, RES)[:-4])
    order = ["Backgrounds", "UI/Cocos", "UI/Guidance", "UI/Loading", "UI/Main", "UI/Start", "UI/Common", "UI/",
             "Skins", "Pets", "Spine"]

    def key(p):
        rank = next((i for i, o in enumerate(order) if ("/" + o) in ("/" + p.split("/", 1)[1])), len(order))
        tail = p.rsplit("/", 1)[1]
        return (rank, p.rsplit("/", 1)[0], int(tail) if tail.isdigit() else 10 ** 6, tail)
    return sorted(out, key=key)


def main():
    items = pictures()
    rows = (len(items) + COLS - 1) // COLS
    sheet = Image.new("RGBA", (COLS * CELL_W, rows * CELL_H + 40), (255, 250, 238, 255))
    d = ImageDraw.Draw(sheet)
    font = ImageFont.truetype(FONT_PATH, 12, index=2)
    title = ImageFont.truetype(FONT_PATH, 20, index=2)
    d.text((10, 8), f"Trelix pictures: {len(items)} files under resources/Trelix", fill=(90, 42, 18), font=title)
    bg = checker(THUMB, THUMB)
    for i, res in enumerate(items):
        im = Image.open(os.path.join(RES, res + ".png")).convert("RGBA")
        w, h = im.size
        s = min(THUMB / w, THUMB / h, 1.0 if max(w, h) < THUMB / 2 else 10)
        tw, th = max(1, round(w * s)), max(1, round(h * s))
        thumb = im.resize((tw, th), Image.LANCZOS)
        x0, y0 = (i % COLS) * CELL_W + 10, (i // COLS) * CELL_H + 44
        cell = bg.copy()
        cell.alpha_composite(thumb, ((THUMB - tw) // 2, (THUMB - th) // 2))
        sheet.alpha_composite(cell, (x0, y0))
        label = res.replace("Trelix/", "")
        d.text((x0, y0 + THUMB + 2), label, fill=(90, 42, 18), font=font)
        d.text((x0, y0 + THUMB + 16), f"{w}x{h}", fill=(150, 110, 80), font=font)
    out = os.path.join(ART, "contact-sheet.png")
    sheet.convert("RGB").save(out, optimize=True)
    print(f"contact sheet: {len(items)} pictures -> {os.path.relpath(out, os.path.dirname(ART))}")


if __name__ == "__main__":
    main()
