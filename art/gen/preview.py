"""Poses the skeletons from their own JSON and atlas, the way the format describes (bone world
transform = parent x translate x rotate x scale; keys interpolated linearly unless stepped; looping
animations wrap), and writes a strip of poses per skeleton to art/previews/. These stills are a
check of the data made without the engine."""
import json
import math
import os
import sys
from PIL import Image, ImageDraw, ImageFont

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from common import RES, ART  # noqa: E402

FONT_PATH = "/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc"


def sample(keys, t, default):
    if not keys:
        return default
    if t <= keys[0]["time"]:
        return value(keys[0], default)
    for a, b in zip(keys, keys[1:]):
        if a["time"] <= t < b["time"]:
            va, vb = value(a, default), value(b, default)
            if a.get("curve") == "stepped" or b["time"] == a["time"]:
                return va
            u = (t - a["time"]) / (b["time"] - a["time"])
            return tuple(x + (y - x) * u for x, y in zip(va, vb))
    return value(keys[-1], default)


def value(k, default):
    if "value" in k:
        return (k["value"],)
    if "color" in k:
        c = k["color"]
        c = c + "ff" if len(c) == 6 else c
        return tuple(int(c[i:i + 2], 16) / 255 for i in (0, 2, 4, 6))
    return (k.get("x", default[0]), k.get("y", default[1]))


def mat(tx, ty, rot, sx, sy):
    c, s = math.cos(math.radians(rot)), math.sin(math.radians(rot))
    return [[c * sx, -s * sy, tx], [s * sx, c * sy, ty], [0, 0, 1]]


def mul(a, b):
    return [[sum(a[i][k] * b[k][j] for k in range(3)) for j in range(3)] for i in range(3)]


def inverse(m):
    a, b, c = m[0]
    d, e, f_ = m[1]
    det = a * e - b * d
    return [[e / det, -b / det, (b * f_ - c * e) / det], [-d / det, a / det, (c * d - a * f_) / det], [0, 0, 1]]


def pose(sk, anim_name, t, loop=True):
    anim = sk["animations"][anim_name]
    dur = anim.get("duration", 0)
    if dur > 0:
        t = t % dur if loop else min(t, dur)
    tl = anim.get("bones", {})
    world = {}
    for b in sk["bones"]:
        n = b["name"]
        x, y = b.get("x", 0), b.get("y", 0)
        r = b.get("rotation", 0)
        sx, sy = b.get("scaleX", 1), b.get("scaleY", 1)
        bt = tl.get(n, {})
        dx, dy = sample(bt.get("translate"), t, (0, 0))
        (dr,) = sample(bt.get("rotate"), t, (0,))
        ax, ay = sample(bt.get("scale"), t, (1, 1))
        m = mat(x + dx, y + dy, r + dr, sx * ax, sy * ay)
        world[n] = mul(world[b["parent"]], m) if b.get("parent") else m
    colors = {}
    for s in sk["slots"]:
        c = s.get("color", "ffffffff")
        base = value({"color": c}, None)
        st = anim.get("slots", {}).get(s["name"], {})
        colors[s["name"]] = sample(st.get("color"), t, base) if st.get("color") else base
    return world, colors


def draw(sk, atlas, world, colors, size, zoom, origin):
    out = Image.new("RGBA", size, (0, 0, 0, 0))
    screen = [[zoom, 0, origin[0]], [0, -zoom, origin[1]], [0, 0, 1]]
    for s in sk["slots"]:
        if not s.get("attachment"):
            continue
        a = sk["attachments"][s["attachment"]]
        x, y, pw, ph = a["region"]
        region = atlas.crop((x, y, x + pw, y + ph))
        w, h = a["width"], a["height"]
        place = mat(a.get("x", 0), a.get("y", 0), a.get("rotation", 0), 1, 1)
        # region pixel (u, v) -> attachment units: x = (u / pw - 0.5) w, y = (0.5 - v / ph) h
        to_units = [[w / pw, 0, -w / 2], [0, -h / ph, h / 2], [0, 0, 1]]
        m = mul(screen, mul(world[s["bone"]], mul(place, to_units)))
        inv = inverse(m)
        layer = region.transform(size, Image.AFFINE, data=(inv[0][0], inv[0][1], inv[0][2], inv[1][0], inv[1][1], inv[1][2]),
                                 resample=Image.BICUBIC)
        r, g, b, al = colors[s["name"]]
        if (r, g, b, al) != (1, 1, 1, 1):
            px = layer.split()
            layer = Image.merge("RGBA", [px[0].point(lambda v: v * r), px[1].point(lambda v: v * g),
                                         px[2].point(lambda v: v * b), px[3].point(lambda v: v * al)])
        out.alpha_composite(layer)
    return out


def strip(key, frames, cell, zoom, bg=(155, 216, 107, 255)):
    sk = json.load(open(os.path.join(RES, f"Trelix/Spine/{key}/{key}.json"), encoding="utf-8"))
    atlas = Image.open(os.path.join(RES, sk["atlas"] + ".png")).convert("RGBA")
    font = ImageFont.truetype(FONT_PATH, 16, index=2)
    W, H = cell
    sheet = Image.new("RGBA", (W * len(frames), H + 28), (255, 250, 238, 255))
    d = ImageDraw.Draw(sheet)
    for i, (anim, t, loop) in enumerate(frames):
        world, colors = pose(sk, anim, t, loop)
        tile = Image.new("RGBA", (W, H), bg)
        tile.alpha_composite(draw(sk, atlas, world, colors, (W, H), zoom, (W / 2, H / 2)))
        sheet.alpha_composite(tile, (i * W, 28))
        d.text((i * W + 6, 4), f"{key} {anim} t={t:.2f}s", fill=(90, 42, 18), font=font)
    return sheet


def main():
    out_dir = os.path.join(ART, "previews")
    os.makedirs(out_dir, exist_ok=True)
    animal = [("daiji", 0.0, True), ("daiji", 0.8, True), ("daiji", 1.38, True),
              ("pao2", 0.0, True), ("pao2", 0.1, True), ("pao2", 0.2, True), ("pao2", 0.3, True)]
    names = []
    for key in ("zhu", "zhu_red", "niu", "yang", "gou"):
        # drawn at the board's size: uiScale 0.77, times 2 for a closer look
        strip(key, animal, (200, 260), 0.77 * 2).convert("RGB").save(os.path.join(out_dir, f"{key}.png"))
        names.append(key)
    banner = [("daiji", t, False) for t in (0.05, 0.15, 0.3, 0.5, 0.8, 1.1, 1.2)]
    strip("difficulty", banner, (760, 420), 0.77, bg=(168, 220, 120, 255)).convert("RGB").save(
        os.path.join(out_dir, "difficulty.png"))
    names.append("difficulty")
    print("previews: " + ", ".join(f"art/previews/{n}.png" for n in names))


if __name__ == "__main__":
    main()
