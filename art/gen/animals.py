"""The animal cast, drawn two ways from one table of species:

- from above, facing down the screen, as separate parts (body, head, ears, eyes, snout, legs, tail)
  in skeleton units. The parts become the skeleton atlases, and composed in their setup pose they
  become the board's skin pictures;
- from the front, sitting, as the portraits of the pet collection.

Coordinates of the top-down layout are skeleton units with y up (the animal's front is -y). Each
part is drawn in SVG coordinates (y down) around its own centre, inside a box of the given size."""
from common import (INK, WHITE, BLUSH, PINK, ellipse, circle, path, group, lighter, darker, mix, f,
                    rng, rounded_star_path, GOLD, YELLOW, RED, ORANGE)

SW = 2.6  # outline width in units of the top-down parts


class Species:
    def __init__(self, key, name, body, head=None, ears="round", ear_fill=None, ear_inner=PINK,
                 snout="bear", snout_fill=None, legs="paw", leg_fill=None, leg_tip=None,
                 tail="short", tail_fill=None, tail_tip=None, pattern=None, face=(), body_shape="oval",
                 head_size=(36, 31), body_size=(37, 45), eye="#2B1608", cheeks=True, extra=()):
        self.key, self.name = key, name
        self.body = body
        self.head = head or body
        self.ears, self.ear_fill, self.ear_inner = ears, ear_fill or self.head, ear_inner
        self.snout, self.snout_fill = snout, snout_fill
        self.legs, self.leg_fill, self.leg_tip = legs, leg_fill or body, leg_tip
        self.tail, self.tail_fill, self.tail_tip = tail, tail_fill or body, tail_tip
        self.pattern, self.face, self.body_shape = pattern, tuple(face), body_shape
        self.head_size, self.body_size = head_size, body_size
        self.eye, self.cheeks, self.extra = eye, cheeks, tuple(extra)


# The 25 animals, in skin order. 1..5 are the skeleton-backed skins of the skin picker.
SPECIES = [
    Species("zhu", "粉猪", "#FFB7C5", ears="pig", ear_inner="#FF8FA8", snout="pig", snout_fill="#FF9DB3",
            legs="hoof", leg_tip="#E9849A", tail="curl"),
    Species("zhu_red", "红猪", "#F27466", ears="pig", ear_inner="#D9473F", snout="pig", snout_fill="#E65A52",
            legs="hoof", leg_tip="#B83A33", tail="curl", pattern=("spots", "#E05A4F", 5)),
    Species("niu", "奶牛", "#FFFFFF", ears="cow", ear_fill="#FFFFFF", ear_inner="#FFB3C1", snout="cow",
            snout_fill="#FFB3C1", legs="hoof", leg_tip="#5A4A44", tail="tuft", tail_tip="#3A2E2A",
            pattern=("spots", "#3A2E2A", 6), face=("cowpatch",), body_size=(39, 47), head_size=(37, 31)),
    Species("cangshu", "仓鼠", "#F7B25C", head="#F7B25C", ears="round", ear_inner="#FFC9C9", snout="hamster",
            legs="paw", leg_fill="#FFD9A8", tail="pom", tail_fill="#FFE6C4", pattern=("belly", "#FFE6C4"),
            face=("hamster",), body_size=(40, 44), head_size=(38, 32)),
    Species("gou", "狗狗", "#F3D3A0", ears="floppy", ear_fill="#B9773E", snout="dog", legs="paw",
            leg_fill="#F7E2BE", tail="plume", tail_fill="#F3D3A0", tail_tip="#FFF4E2",
            pattern=("saddle", "#C98A4B"), face=("eyepatch1",)),
    Species("yang", "绵羊", "#FFF8EE", head="#4A3B36", ears="sheep", ear_fill="#4A3B36", ear_inner="#8A6F66",
            snout="sheep", legs="hoof", leg_fill="#4A3B36", leg_tip="#2E2421", tail="pom", tail_fill="#FFF8EE",
            body_shape="wool", face=("woolcap",), head_size=(31, 28)),
    Species("tu", "白兔", "#FFFFFF", ears="long", ear_inner="#FFB3C1", snout="rabbit", legs="paw",
            leg_fill="#FFFFFF", tail="pom", tail_fill="#FFFFFF", body_size=(35, 43), head_size=(34, 30)),
    Species("mao", "橘猫", "#FFB15E", ears="pointy", ear_inner="#FFC1C1", snout="cat", legs="paw",
            leg_fill="#FFE3C2", tail="long", tail_fill="#FFB15E", pattern=("stripes", "#E8822C"),
            face=("tabby",)),
    Species("xiongmao", "熊猫", "#FFFFFF", ears="round", ear_fill="#2F2A2A", ear_inner="#4A4444", snout="bear",
            snout_fill="#FFFFFF", legs="paw", leg_fill="#2F2A2A", tail="short", tail_fill="#FFFFFF",
            pattern=("band", "#2F2A2A"), face=("panda",), head_size=(38, 32), cheeks=True),
    Species("huli", "狐狸", "#FF9A3C", ears="pointy", ear_fill="#FF9A3C", ear_inner="#FFE9D2", snout="fox",
            legs="paw", leg_fill="#5A3A2A", tail="plume", tail_fill="#FF9A3C", tail_tip="#FFFFFF",
            face=("foxcheeks",), head_size=(35, 31)),
    Species("laohu", "老虎", "#FFA53D", ears="round", ear_inner="#FFE0B8", snout="tiger", legs="paw",
            leg_fill="#FFE8C8", tail="long", tail_fill="#FFA53D", tail_tip="#3A2A20",
            pattern=("stripes", "#3A2A20"), face=("tiger",), head_size=(38, 32)),
    Species("xiong", "棕熊", "#B57848", ears="round", ear_inner="#E3B58A", snout="bear", snout_fill="#E8C49B",
            legs="paw", leg_fill="#8E5A33", tail="short", head_size=(38, 32), body_size=(40, 46)),
    Species("kaola", "考拉", "#A9A9B6", ears="koala", ear_inner="#F3F0F5", snout="koala", legs="paw",
            leg_fill="#8E8E9C", tail="short", head_size=(38, 32)),
    Species("xiaoji", "小鸡", "#FFE066", ears="none", snout="beak", legs="bird", leg_fill="#FFD23F",
            leg_tip="#FF9A2E", tail="feather", tail_fill="#FFD23F", face=("tuft",), body_size=(34, 38),
            head_size=(32, 28)),
    Species("qie", "企鹅", "#3A4A5E", head="#3A4A5E", ears="none", snout="beak", legs="bird",
            leg_fill="#3A4A5E", leg_tip="#FF9A2E", tail="feather", tail_fill="#3A4A5E",
            pattern=("belly", "#FFFFFF"), face=("penguin",), body_size=(35, 42), head_size=(33, 29)),
    Species("qingwa", "青蛙", "#7CCB5B", ears="none", snout="frog", legs="frog", leg_fill="#6AB84C",
            tail="none", pattern=("spots", "#5FAE44", 4), face=("frog",), head_size=(39, 30),
            body_size=(37, 40)),
    Species("huanxiong", "浣熊", "#9A9AA2", ears="pointy", ear_fill="#9A9AA2", ear_inner="#E7E7EA",
            snout="raccoon", legs="paw", leg_fill="#4A4A52", tail="ringed", tail_fill="#9A9AA2",
            tail_tip="#3E3E46", face=("mask",)),
    Species("laoshu", "小灰鼠", "#B8B0B0", ears="mouse", ear_inner="#FFB8C6", snout="mouse", legs="paw",
            leg_fill="#FFC4CF", tail="thin", tail_fill="#FFB8C6", body_size=(33, 41), head_size=(32, 28)),
    Species("shizi", "狮子", "#F7C15A", ears="round", ear_inner="#FFE3A8", snout="bear", snout_fill="#FFE7B0",
            legs="paw", leg_fill="#F0B445", tail="tuft", tail_tip="#B8652A", face=("mane",),
            head_size=(34, 30)),
    Species("lu", "小鹿", "#D98F4E", ears="deer", ear_inner="#FFD6B0", snout="deer", legs="hoof",
            leg_tip="#6A4028", tail="pom", tail_fill="#FFF1DF", pattern=("dots", "#FFF1DF", 9),
            head_size=(33, 30)),
    Species("banma", "斑马", "#FFFFFF", ears="pointy", ear_inner="#D9D2D2", snout="horse", legs="hoof",
            leg_tip="#2A2A2A", tail="tuft", tail_tip="#2A2A2A", pattern=("stripes", "#2A2A2A"),
            face=("zebra",), head_size=(32, 30)),
    Species("houzi", "小猴", "#A8683A", ears="monkey", ear_inner="#F6CFA4", snout="monkey", legs="paw",
            leg_fill="#F6CFA4", tail="long", tail_fill="#A8683A", face=("monkey",)),
    Species("yazi", "小鸭", "#FFFFFF", ears="none", snout="bill", legs="bird", leg_fill="#FFFFFF",
            leg_tip="#FF9A2E", tail="feather", tail_fill="#FFFFFF", face=("duck",), body_size=(35, 40),
            head_size=(32, 28)),
    Species("hashiqi", "哈士奇", "#7E8794", ears="pointy", ear_inner="#F1F1F4", snout="husky", legs="paw",
            leg_fill="#F1F1F4", tail="plume", tail_fill="#7E8794", tail_tip="#FFFFFF",
            pattern=("saddle", "#5E6774"), face=("husky",)),
    Species("jinzhu", "金猪", "#FFD45C", ears="pig", ear_inner="#F2A93B", snout="pig", snout_fill="#F7B84A",
            legs="hoof", leg_tip="#D08A22", tail="curl", face=("crown",), pattern=("sparkle", "#FFF3B0")),
]

BY_KEY = {s.key: s for s in SPECIES}


# ==== top-down parts ==============================================================================
# Positions of the bones in the setup pose (skeleton units, y up) and the box of each part.
# Where each kind of ear sits on the head, relative to the head's centre (x, y up; +y is the back
# of the head, toward the body).
EAR_SPOTS = {"pig": (0.60, 0.62), "pointy": (0.58, 0.70), "round": (0.64, 0.66), "koala": (0.80, 0.45),
             "mouse": (0.74, 0.55), "monkey": (0.95, 0.05), "floppy": (0.80, 0.30), "long": (0.36, 0.80),
             "cow": (0.78, 0.35), "sheep": (0.88, 0.30), "deer": (0.70, 0.45), "none": (0.5, 0.5)}


def layout(sp):
    hx, hy = sp.head_size
    bx, by = sp.body_size
    head_y = 10 - by * 0.78 - hy * 0.45
    ex, ey = EAR_SPOTS[sp.ears]
    if sp.legs == "bird":
        front = (bx * 0.98, 10 - by * 0.05)
        back = (bx * 0.42, 10 + by * 0.92)
    else:
        front = (bx * 0.92, 10 - by * 0.50)
        back = (bx * 0.86, 10 + by * 0.55)
    return {
        "body": (0.0, 10.0),
        "head": (0.0, head_y),
        "ear_l": (-hx * ex, hy * ey),        # relative to the head
        "ear_r": (hx * ex, hy * ey),
        "eyes": (0.0, -hy * 0.12),
        "snout": (0.0, -hy * 0.62),
        "leg_fl": (-front[0], front[1]),
        "leg_fr": (front[0], front[1]),
        "leg_bl": (-back[0], back[1]),
        "leg_br": (back[0], back[1]),
        "tail": (0.0, by * 0.96),            # relative to the body
    }


def _clip(cid, shape, body):
    return f'<clipPath id="{cid}">{shape}</clipPath><g clip-path="url(#{cid})">{body}</g>'


# The light comes from the top left of the picture. A picture drawn head up is the board pose turned
# by 180 degrees, so its parts put their highlights on the opposite side (see compose_topdown).
_light = [1]


def highlight(cx, cy, rx, ry, op=0.32):
    return ellipse(cx * _light[0], cy * _light[0], rx, ry, WHITE, sw=0, opacity=op)


def wool_outline(rx, ry, bump, fill, seed=1, sw=SW):
    """A cloud-like fleece: bumps along an ellipse, stroked first and filled after, so that only
    the outer outline shows."""
    import math
    pts = []
    n = max(10, int(2 * math.pi * ((rx + ry) / 2) / (bump * 1.35)))
    r = rng(seed)
    for i in range(n):
        a = 2 * math.pi * i / n
        pts.append((rx * math.cos(a), ry * math.sin(a), bump * (0.9 + 0.2 * r.random())))
    under = "".join(circle(x, y, b, fill, sw=sw * 2) for x, y, b in pts)
    over = "".join(circle(x, y, b, fill, sw=0) for x, y, b in pts)
    core = ellipse(0, 0, rx, ry, fill, sw=0)
    return under + core + over


def part_body(sp, uid):
    bx, by = sp.body_size
    out = []
    if sp.body_shape == "wool":
        out.append(wool_outline(bx - 6, by - 6, 10, sp.body, seed=7))
        curls = rng(3)
        for _ in range(9):
            x = curls.uniform(-bx * 0.55, bx * 0.55)
            y = curls.uniform(-by * 0.6, by * 0.6)
            out.append(path(f"M{f(x - 5)},{f(y)} q5,-6 10,0", "none", stroke=mix(sp.body, INK, 0.18), sw=1.6))
        out.append(highlight(-bx * 0.3, -by * 0.4, bx * 0.3, by * 0.18, 0.5))
        return "".join(out), 2 * bx + 12, 2 * by + 12
    shape = ellipse(0, 0, bx, by, sp.body, sw=0)
    inner = [ellipse(0, 0, bx, by, sp.body, sw=0)]
    kind = sp.pattern[0] if sp.pattern else None
    if kind == "spots":
        r = rng(len(sp.key) * 13 + 5)
        for _ in range(sp.pattern[2]):
            x, y = r.uniform(-bx * 0.8, bx * 0.8), r.uniform(-by * 0.8, by * 0.8)
            s = r.uniform(9, 15)
            inner.append(blob(x, y, s, sp.pattern[1], r))
    elif kind == "dots":
        r = rng(11)
        for _ in range(sp.pattern[2]):
            x, y = r.uniform(-bx * 0.6, bx * 0.6), r.uniform(-by * 0.7, by * 0.5)
            inner.append(ellipse(x, y, 3.6, 3.0, sp.pattern[1], sw=0))
    elif kind == "stripes":
        for i, y in enumerate(range(int(-by * 0.8), int(by * 0.8), 13)):
            w = bx * 1.1
            inner.append(path(f"M{f(-w)},{f(y - 4)} Q0,{f(y + 9)} {f(w)},{f(y - 4)} L{f(w)},{f(y + 2)} "
                              f"Q0,{f(y + 14)} {f(-w)},{f(y + 2)} Z", sp.pattern[1], sw=0))
    elif kind == "saddle":
        inner.append(ellipse(0, -by * 0.15, bx * 0.72, by * 0.62, sp.pattern[1], sw=0))
    elif kind == "band":
        inner.append(rect_band(-by * 0.05 + by * 0.42, bx, by * 0.42, sp.pattern[1]))
    elif kind == "belly":
        # seen from above only a rim of the pale belly shows at the sides
        inner.append(ellipse(0, 0, bx, by, sp.pattern[1], sw=0))
        inner.append(ellipse(0, -by * 0.06, bx * 0.78, by * 0.95, sp.body, sw=0))
    elif kind == "sparkle":
        for x, y, s in ((-14, -16, 6), (12, 8, 4.5), (-6, 22, 4)):
            inner.append(path(rounded_star_path(x, y, s, s * 0.45, 4), sp.pattern[1], sw=0))
    inner.append(highlight(-bx * 0.32, -by * 0.38, bx * 0.34, by * 0.22))
    out.append(_clip(f"bc{uid}", shape, "".join(inner)))
    out.append(ellipse(0, 0, bx, by, "none", sw=SW))
    return "".join(out), 2 * bx + 8, 2 * by + 8


def rect_band(cy, bx, h, color):
    return f'<rect x="{f(-bx - 2)}" y="{f(cy - h / 2)}" width="{f(2 * bx + 4)}" height="{f(h)}" fill="{color}"/>'


def blob(x, y, s, color, r):
    import math
    n = 7
    pts = []
    for i in range(n):
        a = 2 * math.pi * i / n + r.uniform(-0.2, 0.2)
        rr = s * r.uniform(0.75, 1.15)
        pts.append((x + rr * math.cos(a), y + rr * math.sin(a) * 0.85))
    d = f"M{f(pts[0][0])},{f(pts[0][1])}"
    for i in range(n):
        p1 = pts[(i + 1) % n]
        p0 = pts[i]
        mx, my = (p0[0] + p1[0]) / 2, (p0[1] + p1[1]) / 2
        d += f" Q{f(p0[0])},{f(p0[1])} {f(mx)},{f(my)}"
    return path(d + " Z", color, sw=0)


def part_head(sp, uid):
    hx, hy = sp.head_size
    out = []
    pad = 8
    w, h = 2 * hx + pad, 2 * hy + pad
    if "mane" in sp.face:
        import math
        mane = []
        n = 14
        for i in range(n):
            a = 2 * math.pi * i / n
            mane.append(circle((hx + 6) * math.cos(a), (hy + 6) * math.sin(a), 11, "#C8702E", sw=SW * 2))
        mane2 = "".join(circle((hx + 6) * math.cos(2 * math.pi * i / n), (hy + 6) * math.sin(2 * math.pi * i / n),
                               11, "#D9843A", sw=0) for i in range(n))
        out.append("".join(mane) + ellipse(0, 0, hx + 6, hy + 6, "#D9843A", sw=0) + mane2)
        w, h = 2 * hx + 44, 2 * hy + 44
    if "woolcap" in sp.face:
        out.append(group(wool_outline(hx * 0.78, hy * 0.5, 7.5, "#FFF8EE", seed=5), f"translate(0,{f(-hy * 0.55)})"))
        h += 10
    shape = ellipse(0, 0, hx, hy, sp.head, sw=0)
    inner = [ellipse(0, 0, hx, hy, sp.head, sw=0)]
    face = sp.face
    if "cowpatch" in face:
        inner.append(blob(-hx * 0.55, -hy * 0.3, 14, "#3A2E2A", rng(2)))
    if "hamster" in face:
        inner.append(ellipse(0, hy * 0.45, hx * 0.85, hy * 0.55, "#FFF1DC", sw=0))
    if "eyepatch1" in face:
        inner.append(ellipse(hx * 0.36, hy * 0.05, 11, 10, "#C98A4B", sw=0))
    if "tabby" in face or "tiger" in face:
        c = "#E8822C" if "tabby" in face else "#3A2A20"
        for dx in (-9, 0, 9):
            inner.append(path(f"M{f(dx - 2.5)},{f(-hy - 2)} L{f(dx + 2.5)},{f(-hy - 2)} L{f(dx)},{f(-hy * 0.45)} Z", c, sw=0))
        for s in (-1, 1):
            inner.append(path(f"M{f(s * (hx + 2))},{f(-4)} L{f(s * hx * 0.62)},{f(0)} L{f(s * (hx + 2))},{f(5)} Z", c, sw=0))
        if "tiger" in face:
            inner.append(ellipse(0, hy * 0.5, hx * 0.7, hy * 0.45, "#FFF1DC", sw=0))
    if "panda" in face:
        for s in (-1, 1):
            inner.append(ellipse(s * 13, -hy * 0.1, 9.5, 11, "#2F2A2A", sw=0, transform=f"rotate({s * -25} {s * 13} {f(-hy * 0.1)})"))
    if "foxcheeks" in face:
        inner.append(path(f"M{f(-hx - 2)},{f(-2)} Q{f(-hx * 0.4)},{f(hy * 0.1)} 0,{f(hy + 3)} "
                          f"Q{f(hx * 0.4)},{f(hy * 0.1)} {f(hx + 2)},{f(-2)} L{f(hx + 2)},{f(hy + 4)} L{f(-hx - 2)},{f(hy + 4)} Z",
                          "#FFF4E6", sw=0))
    if "penguin" in face:
        inner.append(path(f"M{f(-hx * 0.85)},{f(hy * 0.1)} Q{f(-hx * 0.45)},{f(-hy * 0.55)} 0,{f(-hy * 0.05)} "
                          f"Q{f(hx * 0.45)},{f(-hy * 0.55)} {f(hx * 0.85)},{f(hy * 0.1)} Q{f(hx * 0.7)},{f(hy + 2)} 0,{f(hy + 2)} "
                          f"Q{f(-hx * 0.7)},{f(hy + 2)} {f(-hx * 0.85)},{f(hy * 0.1)} Z", WHITE, sw=0))
    if "mask" in face:
        inner.append(path(f"M{f(-hx)},{f(-hy * 0.3)} Q0,{f(-hy * 0.05)} {f(hx)},{f(-hy * 0.3)} L{f(hx)},{f(hy * 0.2)} "
                          f"Q0,{f(hy * 0.05)} {f(-hx)},{f(hy * 0.2)} Z", "#3E3E46", sw=0))
        inner.append(ellipse(0, hy * 0.6, hx * 0.55, hy * 0.45, "#F1F1F4", sw=0))
    if "zebra" in face:
        for y in (-hy * 0.7, -hy * 0.35, 0):
            inner.append(path(f"M{f(-hx)},{f(y - 3)} Q0,{f(y + 5)} {f(hx)},{f(y - 3)} L{f(hx)},{f(y + 2)} Q0,{f(y + 10)} {f(-hx)},{f(y + 2)} Z", "#2A2A2A", sw=0))
    if "monkey" in face:
        inner.append(path(f"M0,{f(-hy * 0.35)} C{f(-hx * 0.35)},{f(-hy * 0.75)} {f(-hx * 0.95)},{f(-hy * 0.2)} {f(-hx * 0.7)},{f(hy * 0.35)} "
                          f"Q0,{f(hy * 1.25)} {f(hx * 0.7)},{f(hy * 0.35)} C{f(hx * 0.95)},{f(-hy * 0.2)} {f(hx * 0.35)},{f(-hy * 0.75)} 0,{f(-hy * 0.35)} Z",
                          "#F6CFA4", sw=0))
    if "husky" in face:
        inner.append(path(f"M0,{f(-hy * 0.55)} L{f(-6)},{f(-hy * 0.05)} Q{f(-hx * 0.8)},{f(-hy * 0.1)} {f(-hx * 0.9)},{f(hy * 0.4)} "
                          f"Q0,{f(hy * 1.3)} {f(hx * 0.9)},{f(hy * 0.4)} Q{f(hx * 0.8)},{f(-hy * 0.1)} {f(6)},{f(-hy * 0.05)} Z",
                          "#F1F1F4", sw=0))
    if "frog" in face:
        inner.append(ellipse(0, hy * 0.55, hx * 0.8, hy * 0.4, "#B7E59A", sw=0))
    if "duck" in face or "tuft" in face:
        pass
    inner.append(highlight(-hx * 0.35, -hy * 0.45, hx * 0.3, hy * 0.2))
    out.append(_clip(f"hc{uid}", shape, "".join(inner)))
    out.append(ellipse(0, 0, hx, hy, "none", sw=SW))
    if "frog" in face:
        # the eye bumps sit on the top of the head, the eyes themselves are drawn on them
        for s in (-1, 1):
            out.append(circle(s * 13, -hy * 0.12, 11, sp.head, sw=SW))
            out.append(circle(s * 13, -hy * 0.12, 7.5, WHITE, sw=0))
    if "tuft" in face or "duck" in face:
        c = darker(sp.head, 0.05) if "tuft" in face else "#F2F2F2"
        out.append(path(f"M-4,{f(-hy + 2)} Q-7,{f(-hy - 12)} 0,{f(-hy - 9)} Q6,{f(-hy - 14)} 5,{f(-hy + 2)} Z", c, sw=SW * 0.8))
        h += 16
    if "crown" in face:
        cy = -hy * 0.62
        out.append(path(f"M-15,{f(cy + 6)} L-17,{f(cy - 10)} L-8,{f(cy - 2)} L0,{f(cy - 14)} L8,{f(cy - 2)} L17,{f(cy - 10)} "
                        f"L15,{f(cy + 6)} Z", GOLD, sw=SW * 0.8))
        out.append(circle(0, cy - 1, 2.6, RED, sw=0))
        h += 14
    if sp.cheeks:
        for s in (-1, 1):
            out.append(ellipse(s * hx * 0.62, hy * 0.32, 6.5, 4.5, BLUSH, sw=0, opacity=0.75))
    return "".join(out), w, h


def part_eyes(sp):
    """Both eyes in one picture, so that blinking is one scale of one bone."""
    out = []
    sep = 13 if sp.snout != "frog" else 13
    for s in (-1, 1):
        out.append(ellipse(s * sep, 0, 4.6, 5.6, sp.eye, sw=0))
        out.append(circle(s * sep - 1.4, -2.0, 1.7, WHITE, sw=0))
    return "".join(out), 2 * sep + 14, 16


def part_snout(sp):
    k = sp.snout
    o = []
    if k == "pig":
        c = sp.snout_fill
        o.append(ellipse(0, 0, 14, 10, c, sw=SW))
        o.append(highlight(-4, -4, 5, 2.5, 0.45))
        o += [ellipse(-5, 1, 2.6, 3.6, darker(c, 0.45), sw=0), ellipse(5, 1, 2.6, 3.6, darker(c, 0.45), sw=0)]
        return "".join(o), 34, 26
    if k == "cow":
        c = sp.snout_fill
        o.append(ellipse(0, 0, 19, 11, c, sw=SW))
        o += [ellipse(-7, 0, 3, 3.8, darker(c, 0.45), sw=0), ellipse(7, 0, 3, 3.8, darker(c, 0.45), sw=0)]
        return "".join(o), 44, 28
    if k in ("dog", "bear", "tiger", "husky", "raccoon", "deer", "fox"):
        muzzle = {"dog": "#FFF4E2", "bear": sp.snout_fill or "#F0D2AA", "tiger": "#FFF4E2", "husky": "#FFFFFF",
                  "raccoon": "#F1F1F4", "deer": "#FFE9D2", "fox": "#FFF4E6"}[k]
        nose = "#2B1608" if k != "deer" else "#4A2A18"
        o.append(ellipse(0, 1, 13, 9.5, muzzle, sw=SW if k in ("dog", "bear", "deer") else 0))
        o.append(path("M-5.5,-3 Q0,-5.5 5.5,-3 Q4.5,2.5 0,3.5 Q-4.5,2.5 -5.5,-3 Z", nose, sw=0))
        o.append(circle(-1.8, -2.5, 1.1, WHITE, sw=0))
        o.append(path("M0,3.5 L0,6 M-4,7 Q0,9.5 4,7", "none", stroke=INK, sw=1.5))
        return "".join(o), 32, 26
    if k == "cat" or k == "mouse":
        o.append(path("M-3.5,-2 L3.5,-2 L0,2 Z", "#FF8FA3", sw=1.2))
        o.append(path("M0,2 L0,4 M-4,5.5 Q-2,7 0,4.5 Q2,7 4,5.5", "none", stroke=INK, sw=1.4))
        for s in (-1, 1):
            o.append(path(f"M{s * 7},2 L{s * 17},0 M{s * 7},4.5 L{s * 17},6", "none", stroke=INK, sw=1.1))
        return "".join(o), 38, 16
    if k == "hamster":
        o.append(path("M-3,-2 L3,-2 L0,1.5 Z", "#FF8FA3", sw=1.2))
        o.append(path("M0,1.5 L0,3.5 M-3.5,4.5 Q-1.8,6 0,3.8 Q1.8,6 3.5,4.5", "none", stroke=INK, sw=1.3))
        return "".join(o), 14, 12
    if k == "rabbit":
        o.append(path("M-3,-2 L3,-2 L0,1.5 Z", "#FF8FA3", sw=1.2))
        o.append(path("M0,1.5 L0,3.5 M-3.5,4.5 Q-1.8,6 0,3.8 Q1.8,6 3.5,4.5", "none", stroke=INK, sw=1.3))
        o.append(path("M-2,4.2 L-2,7.5 L2,7.5 L2,4.2", WHITE, stroke=INK, sw=1))
        return "".join(o), 14, 14
    if k == "beak":
        o.append(path("M-7,-3 Q0,-6 7,-3 L0,7 Z", "#FF9A2E", sw=SW * 0.8))
        return "".join(o), 20, 18
    if k == "bill":
        o.append(path("M-11,-4 Q0,-7 11,-4 Q13,5 0,7 Q-13,5 -11,-4 Z", "#FFA53A", sw=SW * 0.8))
        o.append(path("M-4,-1 L-2,-1 M2,-1 L4,-1", "none", stroke=darker("#FFA53A", 0.4), sw=1.4))
        return "".join(o), 30, 18
    if k == "frog":
        o.append(path("M-14,-2 Q0,8 14,-2", "none", stroke=INK, sw=2))
        o.append(ellipse(-3, -5, 1.2, 1, INK, sw=0))
        o.append(ellipse(3, -5, 1.2, 1, INK, sw=0))
        return "".join(o), 34, 16
    if k == "sheep":
        o.append(ellipse(0, 0, 10, 7, "#6A5750", sw=0))
        o.append(path("M-4,-2 L4,-2 L0,1.5 Z", "#FFB3C1", sw=0))
        o.append(path("M0,1.5 L0,3.5 M-3.5,4.5 Q-1.8,6 0,3.8 Q1.8,6 3.5,4.5", "none", stroke="#FFE9E0", sw=1.3))
        return "".join(o), 24, 18
    if k == "koala":
        o.append(ellipse(0, 0, 7.5, 9.5, "#3A3540", sw=SW * 0.6))
        o.append(ellipse(-2.2, -3.5, 2, 2.6, WHITE, sw=0, opacity=0.5))
        return "".join(o), 20, 24
    if k == "monkey":
        o.append(ellipse(-2.2, -1, 1.4, 1.8, "#6A3A1E", sw=0))
        o.append(ellipse(2.2, -1, 1.4, 1.8, "#6A3A1E", sw=0))
        o.append(path("M-6,3 Q0,8 6,3", "none", stroke="#6A3A1E", sw=1.6))
        return "".join(o), 18, 14
    if k == "horse":
        o.append(ellipse(0, 0, 14, 10, "#5A5252", sw=SW))
        o += [ellipse(-5, 1, 2.4, 3.2, "#2A2222", sw=0), ellipse(5, 1, 2.4, 3.2, "#2A2222", sw=0)]
        return "".join(o), 34, 26
    return "", 4, 4


def part_ear(sp):
    """The left ear (animal's right, on the screen's left) around its base, pointing to -x."""
    k, c, inner = sp.ears, sp.ear_fill, sp.ear_inner
    if k == "pig":
        # pig ears flop forward over the head
        d = "M8,-6 Q-4,-10 -12,-4 Q-16,6 -9,14 Q0,4 8,-6 Z"
        return (path(d, c, sw=SW) + path("M4,-5 Q-4,-7 -9,-3 Q-12,4 -8,9 Q-2,2 4,-5 Z", inner, sw=0), 28, 30, (-3, 2))
    if k == "round":
        return circle(-1, -2, 10, c, sw=SW) + circle(-1, -2, 6, inner, sw=0), 26, 26, (-1, -2)
    if k == "koala":
        return (circle(-6, 0, 15, c, sw=SW) + circle(-6, 0, 9.5, inner, sw=0), 36, 36, (-6, 0))
    if k == "mouse":
        return circle(-7, 0, 14, c, sw=SW) + circle(-7, 0, 9, inner, sw=0), 34, 34, (-7, 0)
    if k == "monkey":
        return circle(-4, 2, 9, c, sw=SW) + circle(-4, 2, 5, inner, sw=0), 24, 24, (-4, 2)
    if k == "pointy":
        d = "M7,4 L-12,-17 L-7,9 Z"
        return (path(d, c, sw=SW) + path("M3,2 L-9,-11 L-5,5 Z", inner, sw=0), 26, 34, (-2, -4))
    if k == "floppy":
        d = "M2,-8 Q-14,-10 -14,8 Q-14,24 -6,26 Q2,24 4,8 Z"
        return path(d, c, sw=SW) + highlight(-8, 2, 3, 7, 0.2), 24, 40, (-5, 8)
    if k == "long":
        d = "M5,2 Q2,-38 -6,-42 Q-15,-40 -7,2 Z"
        return (path(d, sp.ear_fill, sw=SW) + path("M2,-4 Q0,-32 -6,-36 Q-10,-33 -4,-4 Z", inner, sw=0),
                28, 52, (-1, -19))
    if k == "cow":
        ear = ellipse(-12, 2, 11, 6.5, c, sw=SW, transform="rotate(12 -12 2)")
        ear_in = ellipse(-12, 2, 6.5, 3.2, inner, sw=0, transform="rotate(12 -12 2)")
        horn = path("M-2,-6 Q-8,-16 -4,-22 Q2,-14 4,-6 Z", "#FFF1D0", sw=SW * 0.8)
        return horn + ear + ear_in, 32, 36, (-9, -6)
    if k == "sheep":
        return (ellipse(-10, 2, 10, 5.5, c, sw=SW, transform="rotate(15 -10 2)") +
                ellipse(-10, 2, 5.5, 2.6, inner, sw=0, transform="rotate(15 -10 2)"), 28, 20, (-10, 2))
    if k == "deer":
        antler = path("M0,-4 Q-2,-20 -8,-26 M-3,-16 Q-10,-16 -14,-20 M-6,-22 Q-4,-30 0,-32", "none",
                      stroke="#8A5A32", sw=4.2)
        antler_in = path("M0,-4 Q-2,-20 -8,-26 M-3,-16 Q-10,-16 -14,-20 M-6,-22 Q-4,-30 0,-32", "none",
                         stroke="#E8C08A", sw=1.8)
        ear = ellipse(-13, 4, 10, 6, sp.head, sw=SW, transform="rotate(20 -13 4)") + \
            ellipse(-13, 4, 6, 3, inner, sw=0, transform="rotate(20 -13 4)")
        return antler + antler_in + ear, 36, 44, (-8, -12)
    return "", 4, 4, (0, 0)


def part_leg(sp, front):
    k, c = sp.legs, sp.leg_fill
    if k == "bird":
        if front:  # wings at the body's sides
            d = "M4,-14 Q-10,-12 -12,4 Q-12,16 -2,18 Q4,6 4,-14 Z"
            return path(d, c, sw=SW) + path("M-3,-6 Q-8,2 -6,10", "none", stroke=darker(c, 0.2), sw=1.4), 22, 38
        toes = "M0,-6 L0,4 M0,4 L-5,10 M0,4 L0,11 M0,4 L5,10"
        return (path(toes, "none", stroke=INK, sw=5) + path(toes, "none", stroke=sp.leg_tip, sw=2.8)), 18, 22
    if k == "frog":
        d = "M2,-8 Q-12,-10 -14,4 Q-18,12 -10,14 Q-4,10 0,12 Q6,6 2,-8 Z"
        return path(d, c, sw=SW) + circle(-12, 12, 3, lighter(c, 0.2), sw=1.5), 26, 30
    o = ellipse(0, 0, 9, 11, c, sw=SW)
    if k == "hoof":
        tip = sp.leg_tip or darker(c, 0.3)
        o += path("M-8.5,3 Q0,7 8.5,3 Q7,10.5 0,11 Q-7,10.5 -8.5,3 Z", tip, sw=0)
        o += ellipse(0, 0, 9, 11, "none", sw=SW)
        o += path("M0,6.5 L0,11", "none", stroke=INK, sw=1.3)
    else:
        o += path("M-3,5 L-3,10 M3,5 L3,10", "none", stroke=darker(c, 0.45), sw=1.4)
    return o + highlight(-3, -4, 3, 4, 0.3), 24, 28


def part_tail(sp):
    """Drawn pointing up the screen (away from the head), its base at the bottom of its box."""
    k, c = sp.tail, sp.tail_fill
    if k == "curl":
        d = "M0,10 C0,2 -8,-2 -6,-8 C-4,-14 6,-12 5,-6 C4,-2 -1,-3 0,-7"
        return (path(d, "none", stroke=INK, sw=6.5) + path(d, "none", stroke=darker(sp.body, 0.08), sw=3.2)), 22, 28, 10
    if k == "tuft":
        d = "M0,12 Q2,0 -1,-8"
        tip = sp.tail_tip or darker(c, 0.4)
        return (path(d, "none", stroke=INK, sw=6) + path(d, "none", stroke=c, sw=3) +
                path("M-1,-6 Q-8,-12 -3,-18 Q0,-13 2,-18 Q7,-12 -1,-6 Z", tip, sw=SW * 0.8)), 22, 36, 12
    if k == "pom":
        return circle(0, 0, 9, c, sw=SW) + highlight(-2.5, -3, 3.5, 2.5, 0.5), 24, 24, 6
    if k == "short":
        return ellipse(0, 0, 7, 6, c, sw=SW), 18, 16, 4
    if k == "plume":
        tip = sp.tail_tip or lighter(c, 0.5)
        d = "M0,12 Q-12,4 -8,-8 Q-4,-16 2,-18 Q9,-12 8,-1 Q6,8 0,12 Z"
        shape = path(d, c, sw=0)
        inner = shape + path("M-12,-7 Q-2,-24 12,-7 Q2,-11 -12,-7 Z", tip, sw=0) + highlight(-3, 0, 3, 6, 0.25)
        return (f'<clipPath id="tp{sp.key}">{shape}</clipPath><g clip-path="url(#tp{sp.key})">{inner}</g>' +
                path(d, "none", sw=SW)), 26, 36, 12
    if k == "ringed":
        d = "M0,12 Q-11,4 -7,-8 Q-4,-16 2,-18 Q9,-12 7,-1 Q5,8 0,12 Z"
        shape = path(d, c, sw=0)
        rings = "".join(f'<rect x="-14" y="{y}" width="28" height="4.5" fill="{sp.tail_tip}"/>' for y in (-15, -6, 3))
        return (f'<clipPath id="tr{sp.key}">{shape}</clipPath><g clip-path="url(#tr{sp.key})">{shape}{rings}</g>' +
                path(d, "none", sw=SW)), 24, 36, 12
    if k == "long":
        d = "M0,12 Q-7,2 -2,-6 Q3,-12 -1,-19"
        o = path(d, "none", stroke=INK, sw=8) + path(d, "none", stroke=c, sw=4.6)
        if sp.tail_tip:
            o += path("M0.5,-13 Q2,-16 -1,-19", "none", stroke=sp.tail_tip, sw=4.6)
        if sp.pattern and sp.pattern[0] == "stripes":
            o += path("M-6,1 L1,-2 M-3,-8 L3,-8", "none", stroke=sp.pattern[1], sw=2.2)
        return o, 22, 38, 12
    if k == "thin":
        d = "M0,10 Q-7,0 2,-8 Q9,-16 0,-22"
        return path(d, "none", stroke=INK, sw=5) + path(d, "none", stroke=c, sw=2.6), 24, 38, 11
    if k == "feather":
        return (path("M0,8 L-8,-6 L-2,-2 L0,-10 L2,-2 L8,-6 Z", c, sw=SW * 0.9)), 22, 24, 6
    return "", 4, 4, 0


def parts(sp):
    """All parts of an animal: name -> (svg, box w, box h, (cx, cy)). The SVG is drawn around the
    part's bone (origin = bone, y down); (cx, cy) is the centre of its box in those coordinates."""
    uid = sp.key
    body, bw, bh = part_body(sp, uid)
    head, hw, hh = part_head(sp, uid)
    eyes, ew, eh = part_eyes(sp)
    snout, nw, nh = part_snout(sp)
    ear, aw, ah, (ax, ay) = part_ear(sp)
    legf, lw, lh = part_leg(sp, True)
    legb, lbw, lbh = part_leg(sp, False)
    tail, tw, th, tbase = part_tail(sp)
    head_cy = head_box_centre(sp)
    return {
        "body": (body, bw, bh, (0, 0)),
        "head": (head, hw, hh, (0, head_cy)),
        "eyes": (eyes, ew, eh, (0, 0)),
        "snout": (snout, nw, nh, (0, 0)),
        "ear_l": (ear, aw, ah, (ax, ay)),
        "ear_r": (group(ear, "scale(-1,1)"), aw, ah, (-ax, ay)),
        "leg_fl": (legf, lw, lh, (0, 0)),
        "leg_fr": (group(legf, "scale(-1,1)"), lw, lh, (0, 0)),
        "leg_bl": (legb, lbw, lbh, (0, 0)),
        "leg_br": (group(legb, "scale(-1,1)"), lbw, lbh, (0, 0)),
        # the tail is drawn around its middle with its base `tbase` below; the bone is the base
        "tail": (group(tail, f"translate(0,{f(-tbase)})"), tw, th, (0, -tbase)),
    }


def head_box_centre(sp):
    """Head extras that stick out at the back (wool cap, tuft, crown) grow the head's box upward."""
    grow = 0
    if "woolcap" in sp.face:
        grow += 10
    if "tuft" in sp.face or "duck" in sp.face:
        grow += 16
    if "crown" in sp.face:
        grow += 14
    return -grow / 2


# Bones: name, parent, attachment. The draw order is the slot order below (back to front).
BONES = [("root", None), ("body", "root"), ("tail", "body"), ("leg_bl", "root"), ("leg_br", "root"),
         ("leg_fl", "root"), ("leg_fr", "root"), ("head", "root"), ("ear_l", "head"), ("ear_r", "head"),
         ("snout", "head"), ("eyes", "head")]
SLOTS = ["tail", "leg_bl", "leg_br", "leg_fl", "leg_fr", "body", "head", "ear_l", "ear_r", "snout", "eyes"]


def bone_positions(sp):
    """World positions of every bone in the setup pose (all setup rotations are 0)."""
    lay = layout(sp)
    world = {"root": (0.0, 0.0)}
    local = {"root": (0.0, 0.0)}
    for name, parent in BONES[1:]:
        local[name] = lay[name]
        px, py = world[parent]
        world[name] = (px + lay[name][0], py + lay[name][1])
    return local, world


def ear_slot_order(sp):
    # rabbit ears lie back over the body and floppy ears hang beside the head: both under the head
    return sp.ears in ("long", "floppy", "cow", "sheep", "deer")


def slot_order(sp):
    order = list(SLOTS)
    if ear_slot_order(sp):
        order.remove("ear_l")
        order.remove("ear_r")
        i = order.index("head")
        order[i:i] = ["ear_l", "ear_r"]
    return order


def compose_topdown(sp, facing_up=False):
    """The whole animal in its setup pose, as one SVG group in units (y down). Facing down the
    screen unless `facing_up` (the board turns its sprite by 180 degrees)."""
    _light[0] = -1 if facing_up else 1
    try:
        p = parts(sp)
    finally:
        _light[0] = 1
    _, world = bone_positions(sp)
    out = []
    for slot in slot_order(sp):
        svg, w, h, _ = p[slot]
        x, y = world[slot]
        out.append(group(svg, f"translate({f(x)},{f(-y)})"))
    g = "".join(out)
    return group(g, "rotate(180)") if facing_up else g


# ==== front portraits =============================================================================
def portrait(sp, accessory=None, uid="p"):
    """The animal sitting, seen from the front, centred in a 150 x 125 box (y down, origin at the
    box centre). Returns SVG."""
    k = sp.key
    o = []
    body = sp.body
    belly = {"cangshu": "#FFE6C4", "qie": "#FFFFFF", "xiongmao": "#FFFFFF", "laohu": "#FFF4E2",
             "huli": "#FFF4E6", "gou": "#FFF4E2", "mao": "#FFE9D0", "hashiqi": "#FFFFFF", "huanxiong": "#E7E7EA",
             "houzi": "#F6CFA4", "qingwa": "#D5F2C2", "xiaoji": "#FFF1A8", "banma": "#FFFFFF",
             "shizi": "#FFE7B0", "lu": "#FFF1DF", "xiong": "#E8C49B", "kaola": "#E3E3EA",
             "laoshu": "#EDE6E6", "yazi": "#FFFFFF", "zhu": "#FFD3DD", "zhu_red": "#F79A8E", "niu": "#FFFFFF",
             "jinzhu": "#FFE9A0", "tu": "#FFFFFF", "yang": "#FFFFFF"}.get(k, lighter(body, 0.4))
    sw = 3
    # tail peeking out on the right
    tail = {"curl": f'<path d="M30,22 c10,-2 12,-12 6,-14 c-6,-2 -8,6 -2,6" fill="none" stroke="{INK}" stroke-width="7" stroke-linecap="round"/>'
                    f'<path d="M30,22 c10,-2 12,-12 6,-14 c-6,-2 -8,6 -2,6" fill="none" stroke="{darker(body, 0.05)}" stroke-width="3.6" stroke-linecap="round"/>',
            "plume": path("M26,30 Q52,26 50,0 Q48,-14 40,-16 Q40,6 24,16 Z", sp.tail_fill, sw=sw) +
                     path("M50,-2 Q48,-14 40,-16 Q41,-8 38,-2 Q44,0 50,-2 Z", sp.tail_tip or WHITE, sw=0),
            "ringed": path("M26,30 Q52,26 50,0 Q48,-14 40,-16 Q40,6 24,16 Z", sp.tail_fill, sw=sw) +
                      path("M47,-8 L39,-4 M49,4 L38,6 M45,16 L34,14", "none", stroke=sp.tail_tip, sw=4),
            "long": path("M28,30 Q50,30 46,10 Q44,0 50,-6", "none", stroke=INK, sw=8) +
                    path("M28,30 Q50,30 46,10 Q44,0 50,-6", "none", stroke=sp.tail_fill, sw=4.5),
            "thin": path("M28,32 Q52,32 48,12 Q46,2 54,-2", "none", stroke=INK, sw=5) +
                    path("M28,32 Q52,32 48,12 Q46,2 54,-2", "none", stroke=sp.tail_fill, sw=2.5),
            "tuft": path("M28,30 Q46,30 44,12", "none", stroke=INK, sw=6) +
                    path("M28,30 Q46,30 44,12", "none", stroke=sp.tail_fill, sw=3) +
                    path("M44,14 Q38,6 42,0 Q45,4 47,0 Q52,8 44,14 Z", sp.tail_tip or darker(body, 0.4), sw=2.4),
            }.get(sp.tail, "")
    o.append(tail)
    # body
    if sp.body_shape == "wool":
        o.append(group(wool_outline(30, 26, 9, body, seed=9, sw=1.6), "translate(0,26)"))
    else:
        o.append(path("M-30,50 Q-36,10 -18,0 L18,0 Q36,10 30,50 Z", body, sw=sw))
        o.append(path("M-16,48 Q-20,22 -10,12 L10,12 Q20,22 16,48 Z", belly, sw=0))
        if sp.pattern and sp.pattern[0] == "spots" and k == "niu":
            o.append(blob(-20, 30, 8, "#3A2E2A", rng(4)))
        if sp.pattern and sp.pattern[0] == "stripes":
            for y in (20, 32):
                o.append(path(f"M-31,{y} L-22,{y + 2} L-31,{y + 5} Z M31,{y} L22,{y + 2} L31,{y + 5} Z",
                              sp.pattern[1], sw=0))
    # feet
    feet = sp.leg_tip if sp.legs == "bird" else (sp.leg_fill if sp.legs == "paw" else darker(body, 0.2))
    if sp.legs == "hoof":
        feet = sp.leg_tip or darker(body, 0.3)
    for s in (-1, 1):
        o.append(ellipse(s * 15, 50, 11, 6.5, feet, sw=sw))
    # arms / wings
    arm = sp.leg_fill if sp.legs != "bird" else body
    if k == "xiongmao":
        arm = "#2F2A2A"
    for s in (-1, 1):
        if sp.legs == "bird":
            o.append(path(f"M{s * 24},10 Q{s * 40},20 {s * 34},36 Q{s * 26},30 {s * 22},22 Z", arm, sw=sw))
        else:
            o.append(ellipse(s * 20, 30, 7, 10, arm, sw=sw, transform=f"rotate({s * -18} {s * 20} 30)"))
    # ears behind the head
    ears_back, ears_front = portrait_ears(sp)
    o.append(ears_back)
    # head
    hr = 34
    hy = -16
    if "mane" in sp.face:
        import math
        n = 16
        o.append("".join(circle((hr + 8) * math.cos(2 * math.pi * i / n), hy + (hr + 6) * math.sin(2 * math.pi * i / n),
                                12, "#C8702E", sw=sw * 2) for i in range(n)))
        o.append("".join(circle((hr + 8) * math.cos(2 * math.pi * i / n), hy + (hr + 6) * math.sin(2 * math.pi * i / n),
                                12, "#D9843A", sw=0) for i in range(n)))
        o.append(ellipse(0, hy, hr + 8, hr + 6, "#D9843A", sw=0))
    if sp.body_shape == "wool":
        o.append(group(wool_outline(hr * 0.95, hr * 0.55, 9, "#FFF8EE", seed=12, sw=1.6), f"translate(0,{hy - 20})"))
    head_fill = sp.head
    shape = ellipse(0, hy, hr + 2, hr - 2, head_fill, sw=0)
    inner = [shape]
    face = sp.face
    if "cowpatch" in face:
        inner.append(blob(-18, hy - 16, 13, "#3A2E2A", rng(8)))
    if "panda" in face:
        for s in (-1, 1):
            inner.append(ellipse(s * 14, hy + 1, 10, 12, "#2F2A2A", sw=0, transform=f"rotate({s * 25} {s * 14} {hy + 1})"))
    if "mask" in face:
        inner.append(path(f"M-36,{hy - 6} Q0,{hy + 6} 36,{hy - 6} L36,{hy + 10} Q0,{hy + 18} -36,{hy + 10} Z", "#3E3E46", sw=0))
    if "foxcheeks" in face or "husky" in face or "tiger" in face or "hamster" in face or "eyepatch1" in face:
        c = "#FFF1DC" if "hamster" in face else ("#FFFFFF" if "husky" in face else "#FFF4E6")
        inner.append(path(f"M-36,{hy + 4} Q-16,{hy + 2} 0,{hy + 12} Q16,{hy + 2} 36,{hy + 4} L36,{hy + 40} L-36,{hy + 40} Z", c, sw=0))
    if "eyepatch1" in face:
        inner.append(ellipse(14, hy - 2, 11, 10, "#C98A4B", sw=0))
    if "tabby" in face or "tiger" in face or "zebra" in face:
        c = {"tabby": "#E8822C", "tiger": "#3A2A20", "zebra": "#2A2A2A"}[[x for x in ("tabby", "tiger", "zebra") if x in face][0]]
        for dx in (-9, 0, 9):
            inner.append(path(f"M{dx - 3},{hy - 34} L{dx + 3},{hy - 34} L{dx},{hy - 20} Z", c, sw=0))
        for s in (-1, 1):
            inner.append(path(f"M{s * 37},{hy - 2} L{s * 26},{hy + 1} L{s * 37},{hy + 5} Z", c, sw=0))
    if "monkey" in face:
        inner.append(path(f"M0,{hy - 8} C-10,{hy - 22} -32,{hy - 12} -26,{hy + 6} Q0,{hy + 40} 26,{hy + 6} C32,{hy - 12} 10,{hy - 22} 0,{hy - 8} Z", "#F6CFA4", sw=0))
    if "penguin" in face:
        inner.append(path(f"M-28,{hy + 2} Q-14,{hy - 22} 0,{hy - 4} Q14,{hy - 22} 28,{hy + 2} Q26,{hy + 34} 0,{hy + 34} Q-26,{hy + 34} -28,{hy + 2} Z", WHITE, sw=0))
    if "frog" in face:
        inner.append(ellipse(0, hy + 16, 26, 13, "#B7E59A", sw=0))
    inner.append(highlight(-14, hy - 18, 10, 6, 0.35))
    o.append(_clip(f"ph{uid}", shape, "".join(inner)))
    o.append(ellipse(0, hy, hr + 2, hr - 2, "none", sw=sw))
    if "frog" in face:
        for s in (-1, 1):
            o.append(circle(s * 15, hy - 28, 11, head_fill, sw=sw))
    o.append(ears_front)
    # eyes
    ey = hy - 4 if "frog" not in face else hy - 28
    for s in (-1, 1):
        if "frog" in face:
            o.append(circle(s * 15, ey, 7.5, WHITE, sw=0))
        o.append(ellipse(s * 14, ey, 5.2, 6.4, sp.eye if "panda" not in face else "#FFFFFF", sw=0))
        if "panda" in face:
            o.append(ellipse(s * 14, ey, 3.6, 4.6, "#2B1608", sw=0))
        o.append(circle(s * 14 - 1.8, ey - 2.4, 2.0, WHITE, sw=0))
    if sp.cheeks:
        for s in (-1, 1):
            o.append(ellipse(s * 24, hy + 8, 6, 4, BLUSH, sw=0, opacity=0.7))
    # snout, front view: reuse the top-down snout, which is already drawn face-on
    sn, _, _ = part_snout(sp)
    sy = hy + 10 if sp.snout not in ("beak", "bill") else hy + 9
    scale = 1.0 if sp.snout not in ("dog", "bear", "tiger", "husky", "raccoon", "deer", "fox") else 0.95
    o.append(group(sn, f"translate(0,{sy}) scale({scale})"))
    if "tuft" in face:
        o.append(path(f"M-4,{hy - 33} Q-8,{hy - 48} 0,{hy - 45} Q7,{hy - 50} 5,{hy - 33} Z", darker(head_fill, 0.05), sw=2.4))
    if "duck" in face:
        o.append(path(f"M-4,{hy - 33} Q-8,{hy - 46} 0,{hy - 43} Q7,{hy - 48} 5,{hy - 33} Z", "#F2F2F2", sw=2.4))
    if "crown" in face:
        o.append(path(f"M-16,{hy - 28} L-19,{hy - 48} L-8,{hy - 38} L0,{hy - 54} L8,{hy - 38} L19,{hy - 48} L16,{hy - 28} Z", GOLD, sw=2.4))
        o.append(circle(0, hy - 36, 3, RED, sw=0))
    if accessory:
        o.append(ACCESSORIES[accessory](hy))
    return "".join(o)


def portrait_ears(sp):
    k, c, inner = sp.ears, sp.ear_fill, sp.ear_inner
    back, front = [], []
    hy = -16
    for s in (-1, 1):
        t = f"translate({s * 1},0) scale({s},1)"
        if k == "pig":
            front.append(group(path(f"M-14,{hy - 30} Q-30,{hy - 44} -34,{hy - 22} Q-26,{hy - 20} -20,{hy - 16} Z", c, sw=3) +
                               path(f"M-16,{hy - 29} Q-27,{hy - 38} -30,{hy - 24} Q-25,{hy - 22} -21,{hy - 20} Z", inner, sw=0), t))
        elif k in ("round", "monkey"):
            y = hy - 28 if k == "round" else hy - 2
            x = -26 if k == "round" else -36
            back.append(group(circle(x, y, 12, c, sw=3) + circle(x, y, 7, inner, sw=0), t))
        elif k == "koala":
            back.append(group(circle(-32, hy - 22, 17, c, sw=3) + circle(-32, hy - 22, 10, inner, sw=0), t))
        elif k == "mouse":
            back.append(group(circle(-30, hy - 26, 16, c, sw=3) + circle(-30, hy - 26, 10, inner, sw=0), t))
        elif k == "pointy":
            back.append(group(path(f"M-30,{hy - 14} L-28,{hy - 48} L-8,{hy - 30} Z", c, sw=3) +
                              path(f"M-26,{hy - 20} L-25,{hy - 40} L-13,{hy - 30} Z", inner, sw=0), t))
        elif k == "floppy":
            front.append(group(path(f"M-22,{hy - 28} Q-44,{hy - 30} -42,{hy} Q-40,{hy + 16} -30,{hy + 12} Q-26,{hy - 8} -16,{hy - 22} Z", c, sw=3), t))
        elif k == "long":
            back.append(group(path(f"M-18,{hy - 26} Q-28,{hy - 74} -16,{hy - 78} Q-4,{hy - 74} -6,{hy - 30} Z", c, sw=3) +
                              path(f"M-15,{hy - 32} Q-22,{hy - 66} -15,{hy - 70} Q-9,{hy - 66} -10,{hy - 34} Z", inner, sw=0), t))
        elif k == "cow":
            back.append(group(path(f"M-20,{hy - 30} Q-26,{hy - 48} -18,{hy - 52} Q-14,{hy - 44} -12,{hy - 32} Z", "#FFF1D0", sw=2.6), t))
            front.append(group(ellipse(-38, hy - 14, 12, 7, c, sw=3, transform=f"rotate(-15 -38 {hy - 14})") +
                               ellipse(-38, hy - 14, 7, 3.5, inner, sw=0, transform=f"rotate(-15 -38 {hy - 14})"), t))
        elif k == "sheep":
            front.append(group(ellipse(-36, hy - 6, 11, 6, c, sw=3, transform=f"rotate(-20 -36 {hy - 6})"), t))
        elif k == "deer":
            back.append(group(path(f"M-12,{hy - 30} Q-14,{hy - 50} -22,{hy - 58} M-14,{hy - 44} Q-22,{hy - 44} -26,{hy - 50}",
                                   "none", stroke="#8A5A32", sw=5) +
                              path(f"M-12,{hy - 30} Q-14,{hy - 50} -22,{hy - 58} M-14,{hy - 44} Q-22,{hy - 44} -26,{hy - 50}",
                                   "none", stroke="#E8C08A", sw=2), t))
            front.append(group(ellipse(-36, hy - 14, 11, 6.5, sp.head, sw=3, transform=f"rotate(-25 -36 {hy - 14})") +
                               ellipse(-36, hy - 14, 6, 3, inner, sw=0, transform=f"rotate(-25 -36 {hy - 14})"), t))
    return "".join(back), "".join(front)


def _bow(hy, color="#FF5C7A"):
    y = hy - 30
    return (path(f"M0,{y} L-16,{y - 9} L-16,{y + 9} Z M0,{y} L16,{y - 9} L16,{y + 9} Z", color, sw=2.4) +
            circle(0, y, 4.5, darker(color, 0.1), sw=2.4))


def _scarf(hy, color="#E8503A"):
    y = hy + 34
    return (path(f"M-26,{y - 4} Q0,{y + 6} 26,{y - 4} L26,{y + 4} Q0,{y + 14} -26,{y + 4} Z", color, sw=2.4) +
            path(f"M12,{y + 6} L20,{y + 22} L10,{y + 24} L6,{y + 8} Z", color, sw=2.4))


def _flower(hy, color="#FF7FA8"):
    x, y = 22, hy - 26
    petals = "".join(circle(x + 6 * __import__('math').cos(a), y + 6 * __import__('math').sin(a), 4.8, color, sw=1.8)
                     for a in [i * 1.2566 for i in range(5)])
    return petals + circle(x, y, 3.6, YELLOW, sw=1.6)


def _hat(hy, color="#5A9BD0"):
    y = hy - 30
    return (ellipse(0, y + 2, 26, 6, color, sw=2.4) + path(f"M-15,{y + 2} Q-14,{y - 20} 0,{y - 20} Q14,{y - 20} 15,{y + 2} Z", color, sw=2.4) +
            path(f"M-14,{y - 3} L14,{y - 3}", "none", stroke=YELLOW, sw=3.5))


def _glasses(hy):
    y = hy - 4
    return (circle(-14, y, 9, "none", stroke=INK, sw=2.4) + circle(14, y, 9, "none", stroke=INK, sw=2.4) +
            path(f"M-5,{y} L5,{y}", "none", stroke=INK, sw=2.4))


def _bell(hy):
    y = hy + 36
    return (path(f"M-22,{y - 4} Q0,{y + 4} 22,{y - 4}", "none", stroke=RED, sw=4) +
            circle(0, y + 4, 6, YELLOW, sw=2.2) + path(f"M-2,{y + 6} L2,{y + 6}", "none", stroke=INK, sw=1.5))


def _leaf(hy):
    y = hy - 32
    return path(f"M0,{y} Q-12,{y - 16} 2,{y - 22} Q12,{y - 10} 0,{y} Z", "#5CC45A", sw=2.2) + \
        path(f"M0,{y} Q0,{y - 10} 2,{y - 20}", "none", stroke="#3A9A3E", sw=1.4)


def _star(hy):
    return path(rounded_star_path(24, hy - 28, 10, 4.5), YELLOW, sw=2.2)


ACCESSORIES = {"bow": _bow, "scarf": _scarf, "flower": _flower, "hat": _hat, "glasses": _glasses,
               "bell": _bell, "leaf": _leaf, "star": _star,
               "bow_blue": lambda hy: _bow(hy, "#5A9BD0"), "scarf_green": lambda hy: _scarf(hy, "#5CC45A"),
               "flower_yellow": lambda hy: _flower(hy, "#FFD447"), "hat_red": lambda hy: _hat(hy, "#E8503A"),
               "scarf_orange": lambda hy: _scarf(hy, ORANGE)}
