"""The skeletons of the five board animals and of the "difficulty" banner, in the game's own skeleton
format (resources/Trelix/Spine/README.md), each with one atlas PNG that its attachments cut regions
from, and the library Trelix/Spine/SpineLibrary that binds them to the game's keys.

Units are UI units with y up; the library's uiScale (0.77) shrinks an animal of about 100 x 146
units to the 76 x 112 animal node."""
import json
import math
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from common import (RES, dump_json, INK, WHITE, YELLOW, GOLD, ORANGE, RED, render, svg_doc, group, path, ellipse, circle,  # noqa: E402
                    text, f, lighter, darker, linear_gradient, radial_gradient, rounded_star_path)
import animals as A  # noqa: E402

UI_SCALE = 0.77
PAD = 3  # transparent pixels around every region, so that filtering never reads a neighbour

# binding key -> the animal it is drawn as ("yang" is the hamster the skin picker shows)
ANIMALS = [("zhu", "zhu"), ("zhu_red", "zhu_red"), ("niu", "niu"), ("yang", "cangshu"), ("gou", "gou")]


# ==== atlas packing ===============================================================================
def pack(parts, density, width=1024):
    """Shelf packing of parts into an atlas. parts: name -> (svg, w, h, (cx, cy)) in units.
    Returns (atlas w, atlas h, name -> (x, y, w, h) in pixels)."""
    order = sorted(parts, key=lambda n: -parts[n][2])
    x = y = shelf = 0
    regions = {}
    for n in order:
        _, w, h, _ = parts[n]
        pw, ph = math.ceil(w * density) + 2 * PAD, math.ceil(h * density) + 2 * PAD
        if x + pw > width:
            x, y, shelf = 0, y + shelf, 0
        regions[n] = (x, y, pw, ph)
        x += pw
        shelf = max(shelf, ph)
    used_w = max(r[0] + r[2] for r in regions.values())
    return used_w, y + shelf, regions


def atlas_svg(parts, regions, density, aw, ah):
    out = []
    for n, (x, y, pw, ph) in regions.items():
        svg, w, h, (cx, cy) = parts[n]
        out.append(group(svg, f"translate({f(x + pw / 2)},{f(y + ph / 2)}) scale({f(density)}) "
                              f"translate({f(-cx)},{f(-cy)})"))
    return svg_doc(aw, ah, "".join(out))


def attachment(parts, regions, density, name, scale=1.0):
    """The attachment of a part: its region and its box in units, centred where the part's box
    centre lies relative to its bone (y up). `scale` shrinks or grows the part's units."""
    _, w, h, (cx, cy) = parts[name]
    x, y, pw, ph = regions[name]
    return {"region": [x, y, pw, ph], "x": round(cx * scale, 2), "y": round(-cy * scale, 2),
            "width": round(pw / density * scale, 3), "height": round(ph / density * scale, 3)}


def tighten(png_path, parts, regions, density):
    """Shrinks every region to the pixels the part really covers (plus the padding), and moves the
    part's centre with it: the mesh then hugs the drawing, which is what the game measures for an
    animal's visible bounds and touch area."""
    from PIL import Image
    alpha = Image.open(png_path).convert("RGBA").split()[3]
    out_regions, out_parts = {}, {}
    for n, (x, y, pw, ph) in regions.items():
        box = alpha.crop((x, y, x + pw, y + ph)).point(lambda v: 255 if v > 6 else 0).getbbox()
        if not box:
            out_regions[n], out_parts[n] = regions[n], parts[n]
            continue
        l, t = max(0, box[0] - PAD), max(0, box[1] - PAD)
        r, b = min(pw, box[2] + PAD), min(ph, box[3] + PAD)
        svg, w, h, (cx, cy) = parts[n]
        # the centre moves by the offset of the new cell centre from the old one (pixels, y down)
        dx, dy = ((l + r) - pw) / 2 / density, ((t + b) - ph) / 2 / density
        out_regions[n] = (x + l, y + t, r - l, b - t)
        out_parts[n] = (svg, w, h, (cx + dx, cy + dy))
    return out_parts, out_regions


def mesh_box(bones, slots, atts):
    """Axis-aligned bounds of the setup pose's quads (all setup rotations are 0)."""
    pos = {}
    for b in bones:
        px, py = pos.get(b.get("parent"), (0.0, 0.0))
        pos[b["name"]] = (px + b.get("x", 0), py + b.get("y", 0))
    xs, ys = [], []
    for s in slots:
        a = atts[s["attachment"]]
        bx, by = pos[s["bone"]]
        xs += [bx + a["x"] - a["width"] / 2, bx + a["x"] + a["width"] / 2]
        ys += [by + a["y"] - a["height"] / 2, by + a["y"] + a["height"] / 2]
    return min(xs), min(ys), max(xs), max(ys)


# ==== animations ==================================================================================
def keys(kind, pts, **extra):
    """Keys of one timeline: [(time, value...)]; kind is rotate, translate or scale."""
    out = []
    for p in pts:
        t = p[0]
        if kind == "rotate":
            k = {"time": t, "value": p[1]}
        else:
            k = {"time": t, "x": p[1], "y": p[2]}
        if len(p) > 3 and p[3] == "stepped":
            k["curve"] = "stepped"
        out.append(k)
    return out


def animal_idle(sp, k=1.0):
    """Breathing, a slow tail wag, an ear twitch and a blink, 1.6 s, looping."""
    ear_twitch = [(0, 0), (0.9, 0), (1.0, 10), (1.12, 0), (1.6, 0)]
    return {
        "duration": 1.6,
        "bones": {
            "body": {"scale": keys("scale", [(0, 1, 1), (0.8, 1.035, 0.975), (1.6, 1, 1)])},
            "head": {"translate": keys("translate", [(0, 0, 0), (0.8, 0, round(1.2 * k, 2)), (1.6, 0, 0)]),
                     "rotate": keys("rotate", [(0, 0), (0.4, 1.5), (1.2, -1.5), (1.6, 0)])},
            "ear_l": {"rotate": keys("rotate", [(t, -v) for t, v in ear_twitch])},
            "ear_r": {"rotate": keys("rotate", ear_twitch)},
            "tail": {"rotate": keys("rotate", [(0, 0), (0.4, 14), (1.2, -14), (1.6, 0)])},
            "eyes": {"scale": keys("scale", [(0, 1, 1), (1.3, 1, 1), (1.36, 1, 0.12), (1.44, 1, 1), (1.6, 1, 1)])},
        },
    }


def animal_run(sp, k=1.0):
    """A trot: diagonal legs swing together, the body bobs and sways, ears fly back, the tail
    swings; 0.4 s, looping."""
    stride = round(8.5 * k, 2)
    bob = round(-1.8 * k, 2)
    a = [(0, 0, stride), (0.1, 0, 0), (0.2, 0, -stride), (0.3, 0, 0), (0.4, 0, stride)]
    b = [(0, 0, -stride), (0.1, 0, 0), (0.2, 0, stride), (0.3, 0, 0), (0.4, 0, -stride)]
    return {
        "duration": 0.4,
        "bones": {
            "leg_fl": {"translate": keys("translate", a)},
            "leg_br": {"translate": keys("translate", a)},
            "leg_fr": {"translate": keys("translate", b)},
            "leg_bl": {"translate": keys("translate", b)},
            "body": {"scale": keys("scale", [(0, 1, 1), (0.1, 1.035, 0.98), (0.2, 1, 1), (0.3, 1.035, 0.98), (0.4, 1, 1)]),
                     "rotate": keys("rotate", [(0, -2.5), (0.2, 2.5), (0.4, -2.5)])},
            "head": {"translate": keys("translate", [(0, 0, 0), (0.1, 0, bob), (0.2, 0, 0), (0.3, 0, bob), (0.4, 0, 0)]),
                     "rotate": keys("rotate", [(0, 2), (0.2, -2), (0.4, 2)]),
                     "scale": keys("scale", [(0, 1, 1), (0.1, 1.03, 1.03), (0.2, 1, 1), (0.3, 1.03, 1.03), (0.4, 1, 1)])},
            "ear_l": {"rotate": keys("rotate", [(0, -6), (0.1, -16), (0.2, -6), (0.3, -16), (0.4, -6)])},
            "ear_r": {"rotate": keys("rotate", [(0, 6), (0.1, 16), (0.2, 6), (0.3, 16), (0.4, 6)])},
            "tail": {"rotate": keys("rotate", [(0, -22), (0.2, 22), (0.4, -22)])},
        },
    }


# The size an animal is drawn at: at uiScale 0.77 this is a little inside the 76 x 112 animal node.
ANIMAL_HEIGHT = 108 / UI_SCALE
ANIMAL_WIDTH = 80 / UI_SCALE


def animal_skeleton(key, sp, density=2.0):
    parts = A.parts(sp)
    aw, ah, regions = pack(parts, density)
    png = render(atlas_svg(parts, regions, density, aw, ah), f"Trelix/Spine/{key}/{key}_atlas.svg",
                 f"Trelix/Spine/{key}/{key}_atlas.png", aw, ah)
    parts, regions = tighten(png, parts, regions, density)
    local, _ = A.bone_positions(sp)
    slots = [{"name": s, "bone": s, "attachment": s} for s in A.slot_order(sp)]

    def build(k):
        bones = [{"name": "root"}]
        for name, parent in A.BONES[1:]:
            x, y = local[name]
            bones.append({"name": name, "parent": parent, "x": round(x * k, 2), "y": round(y * k, 2)})
        atts = {n: attachment(parts, regions, density, n, k) for n in parts}
        return bones, atts

    # one scale for the whole animal, so that every animal fills the node alike
    natural_bones, natural_atts = build(1.0)
    x0, y0, x1, y1 = mesh_box(natural_bones, slots, natural_atts)
    k = min(ANIMAL_HEIGHT / (y1 - y0), ANIMAL_WIDTH / (x1 - x0))
    bones, atts = build(k)
    return {
        "skeleton": key,
        "atlas": f"Trelix/Spine/{key}/{key}_atlas",
        "bones": bones,
        "slots": slots,
        "attachments": atts,
        "animations": {"daiji": animal_idle(sp, k), "pao2": animal_run(sp, k)},
    }


# ==== the difficulty banner =======================================================================
def banner_parts(title_text):
    """The "difficulty up" banner: a wide ribbon, its title, a burst of light behind, two stars and
    two rising arrows. Drawn at 1 px per unit, around their centres."""
    p = {}
    w, h = 900, 170
    g = linear_gradient("rb", [(0, "#FF7A3D"), (1, "#E0401F")])
    ends = ""
    for s in (-1, 1):
        x_in, x_out = s * (w / 2 - 60), s * (w / 2 + 20)
        ends += path(f"M{f(x_in)},{f(-h / 2 + 30)} L{f(x_out)},{f(-h / 2 + 30)} L{f(x_out - s * 34)},{f(12)} "
                     f"L{f(x_out)},{f(h / 2 + 26)} L{f(x_in)},{f(h / 2 + 26)} Z", "#B8321F", sw=6)
    face = path(f"M{-w / 2 + 40},{-h / 2} Q0,{-h / 2 - 26} {w / 2 - 40},{-h / 2} L{w / 2 - 40},{h / 2} "
                f"Q0,{h / 2 - 26} {-w / 2 + 40},{h / 2} Z", "url(#rb)", sw=7)
    shine = path(f"M{-w / 2 + 60},{-h / 2 + 16} Q0,{-h / 2 - 8} {w / 2 - 60},{-h / 2 + 16} L{w / 2 - 60},{-h / 2 + 34} "
                 f"Q0,{-h / 2 + 10} {-w / 2 + 60},{-h / 2 + 34} Z", WHITE, sw=0, opacity=0.3)
    stitch = path(f"M{-w / 2 + 58},{h / 2 - 18} Q0,{h / 2 - 42} {w / 2 - 58},{h / 2 - 18}", "none",
                  stroke="#FFD0A0", sw=3, stroke_dasharray="10 10")
    p["ribbon"] = (f"<defs>{g}</defs>" + ends + face + shine + stitch, w + 60, h + 70, (0, 0))
    title = text(0, 40, title_text, 118, fill=WHITE, stroke=INK, sw=20, spacing=10)
    title_shade = text(0, 48, title_text, 118, fill=INK, stroke=INK, sw=20, spacing=10)
    title_gold = text(0, 40, title_text, 118, fill="url(#tg)", spacing=10)
    tg = linear_gradient("tg", [(0, "#FFFFFF"), (0.55, "#FFF3B0"), (1, "#FFD447")])
    p["title"] = (f"<defs>{tg}</defs>" + title_shade + title + title_gold, 640, 170, (0, 0))
    rays = ""
    for i in range(16):
        a = i * math.pi / 8
        rays += path(f"M0,0 L{f(330 * math.cos(a - 0.09))},{f(330 * math.sin(a - 0.09))} "
                     f"L{f(330 * math.cos(a + 0.09))},{f(330 * math.sin(a + 0.09))} Z", "url(#bg)", sw=0)
    bg = radial_gradient("bg", [(0, ("#FFF6C8", 0.95)), (0.6, ("#FFD447", 0.5)), (1, ("#FFD447", 0))])
    p["burst"] = (f"<defs>{bg}</defs>" + rays + circle(0, 0, 150, "url(#bg)", sw=0), 660, 660, (0, 0))
    star = path(rounded_star_path(0, 2, 44, 20), YELLOW, sw=6) + ellipse(-12, -12, 10, 6, WHITE, sw=0, opacity=0.6)
    p["star"] = (star, 100, 100, (0, 0))
    arrow = path("M0,-40 L34,-4 L14,-4 L14,36 L-14,36 L-14,-4 L-34,-4 Z", "#7EE07A", sw=6) + \
        path("M0,-30 L22,-8", "none", stroke=WHITE, sw=5, opacity=0.6)
    p["arrow"] = (arrow, 84, 92, (0, 0))
    return p


# The banner's title is part of its drawing (a gold gradient under a stamp animation, which a text
# over it could not follow), so there is one banner per string table, titled from the table: the
# Chinese one is "difficulty", another language's "difficulty_<code>".
TEXT_DIR = os.path.join(RES, "Trelix/Text")
BANNER_TITLE = "difficulty.banner"


def banner_languages():
    """(language code, binding key, title) for every string table, Chinese first."""
    codes = sorted(n[:-5] for n in os.listdir(TEXT_DIR) if n.endswith(".json"))
    codes.sort(key=lambda c: c != "zh")
    out = []
    for code in codes:
        with open(os.path.join(TEXT_DIR, code + ".json"), encoding="utf-8") as fh:
            title = json.load(fh).get(BANNER_TITLE)
        if title:
            out.append((code, "difficulty" if code == "zh" else f"difficulty_{code}", title))
    return out


def banner_skeleton(key, title_text):
    density = 1.0
    parts = banner_parts(title_text)
    aw, ah, regions = pack(parts, density, width=1100)
    folder = "Trelix/Spine/difficulty"
    png = render(atlas_svg(parts, regions, density, aw, ah), f"{folder}/{key}_atlas.svg",
                 f"{folder}/{key}_atlas.png", aw, ah)
    parts, regions = tighten(png, parts, regions, density)
    atts = {n: attachment(parts, regions, density, n) for n in parts}
    bones = [{"name": "root"},
             {"name": "burst", "parent": "root"},
             {"name": "ribbon", "parent": "root"},
             {"name": "title", "parent": "ribbon", "y": 4},
             {"name": "arrow_l", "parent": "root", "x": -300, "y": 96},
             {"name": "arrow_r", "parent": "root", "x": 300, "y": 96},
             {"name": "star_l", "parent": "root", "x": -395, "y": -70},
             {"name": "star_r", "parent": "root", "x": 395, "y": -70}]
    slots = [{"name": "burst", "bone": "burst", "attachment": "burst", "color": "ffffff00"},
             {"name": "arrow_l", "bone": "arrow_l", "attachment": "arrow", "color": "ffffff00"},
             {"name": "arrow_r", "bone": "arrow_r", "attachment": "arrow", "color": "ffffff00"},
             {"name": "ribbon", "bone": "ribbon", "attachment": "ribbon", "color": "ffffff00"},
             {"name": "title", "bone": "title", "attachment": "title", "color": "ffffff00"},
             {"name": "star_l", "bone": "star_l", "attachment": "star", "color": "ffffff00"},
             {"name": "star_r", "bone": "star_r", "attachment": "star", "color": "ffffff00"}]

    return {"skeleton": key, "atlas": f"{folder}/{key}_atlas", "bones": bones, "slots": slots,
            "attachments": atts, "animations": banner_animations()}


def banner_animations():
    """"daiji": the banner pops in over a turning burst of light with two spinning stars. "daiji_calm",
    for players who reduce motion, lasts as long: the ribbon, title and arrows only fade in and out
    where they rest, without the burst and the stars."""
    def fade(t_in, t_full, t_out, t_end, peak="ff"):
        return {"color": [{"time": 0, "color": "ffffff00"}, {"time": t_in, "color": "ffffff00"},
                          {"time": t_full, "color": "ffffff" + peak}, {"time": t_out, "color": "ffffff" + peak},
                          {"time": t_end, "color": "ffffff00"}]}

    pop = lambda t0, big=1.18: keys("scale", [(0, 0.2, 0.2), (t0, 0.2, 0.2), (t0 + 0.14, big, big),  # noqa: E731
                                              (t0 + 0.24, 0.95, 0.95), (t0 + 0.32, 1, 1), (0.95, 1, 1),
                                              (1.2, 1.06, 1.06)])
    anim = {
        "duration": 1.2,
        "bones": {
            "ribbon": {"scale": keys("scale", [(0, 0.3, 0.6), (0.14, 1.1, 1.1), (0.24, 0.97, 0.97), (0.32, 1, 1),
                                               (0.95, 1, 1), (1.2, 1.08, 0.92)])},
            "title": {"scale": pop(0.1, 1.25),
                      "rotate": keys("rotate", [(0, -8), (0.1, -8), (0.3, 3), (0.42, 0), (1.2, 0)])},
            "burst": {"rotate": keys("rotate", [(0, 0), (1.2, -45)]),
                      "scale": keys("scale", [(0, 0.4, 0.4), (0.3, 1.1, 1.1), (1.2, 1.3, 1.3)])},
            "arrow_l": {"translate": keys("translate", [(0, 0, -70), (0.2, 0, -70), (0.5, 0, 12), (0.62, 0, 0),
                                                        (1.2, 0, 26)])},
            "arrow_r": {"translate": keys("translate", [(0, 0, -70), (0.26, 0, -70), (0.56, 0, 12), (0.68, 0, 0),
                                                        (1.2, 0, 26)])},
            "star_l": {"scale": pop(0.22), "rotate": keys("rotate", [(0, 0), (1.2, 150)]),
                       "translate": keys("translate", [(0, 120, 40), (0.22, 120, 40), (0.4, 0, 0), (1.2, -20, 10)])},
            "star_r": {"scale": pop(0.28), "rotate": keys("rotate", [(0, 0), (1.2, -150)]),
                       "translate": keys("translate", [(0, -120, 40), (0.28, -120, 40), (0.46, 0, 0), (1.2, 20, 10)])},
        },
        "slots": {
            "burst": fade(0.05, 0.3, 0.8, 1.2, "c8"),
            "ribbon": fade(0.0, 0.1, 1.0, 1.2),
            "title": fade(0.1, 0.18, 1.0, 1.2),
            "arrow_l": fade(0.2, 0.34, 0.95, 1.2),
            "arrow_r": fade(0.26, 0.4, 0.95, 1.2),
            "star_l": fade(0.22, 0.3, 1.0, 1.2),
            "star_r": fade(0.28, 0.36, 1.0, 1.2),
        },
    }
    calm = {"duration": anim["duration"],
            "slots": {name: anim["slots"][name] for name in ("ribbon", "title", "arrow_l", "arrow_r")}}
    return {"daiji": anim, "daiji_calm": calm}


def write_json(rel, data):
    full = os.path.join(RES, rel)
    os.makedirs(os.path.dirname(full), exist_ok=True)
    with open(full, "w", encoding="utf-8") as fh:
        fh.write(dump_json(data))


def main():
    bindings = []
    for key, species in ANIMALS:
        write_json(f"Trelix/Spine/{key}/{key}.json", animal_skeleton(key, A.BY_KEY[species]))
        bindings.append({"key": key, "skeletonData": f"Trelix/Spine/{key}/{key}", "idleAnimation": "daiji",
                         "runAnimation": "pao2", "uiScale": UI_SCALE})
    for _code, key, title in banner_languages():
        write_json(f"Trelix/Spine/difficulty/{key}.json", banner_skeleton(key, title))
        bindings.append({"key": key, "skeletonData": f"Trelix/Spine/difficulty/{key}",
                         "idleAnimation": "daiji", "calmAnimation": "daiji_calm", "uiScale": UI_SCALE})
    write_json("Trelix/Spine/SpineLibrary.json", {"skeletonGraphicMaterial": "skeleton", "bindings": bindings})
    print(f"skeletons: {len(bindings)} bindings")


if __name__ == "__main__":
    main()
