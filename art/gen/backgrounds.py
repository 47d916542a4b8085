"""Full-screen backgrounds, 750 x 1334 (the reference canvas). The menu has a landscape; the board
backgrounds keep their middle calm and put their decoration along the edges, where no animal stands."""
import math
from common import (INK, WHITE, YELLOW, GRASS, GRASS_DEEP, SKY, RED, BROWN, ellipse, circle, rect, path, group,
                    lighter, darker, mix, f, rng, linear_gradient, radial_gradient, svg_doc, rounded_star_path)

W, H = 750, 1334


def cloud(cx, cy, s, op=1.0):
    parts = [(-30, 6, 22), (-8, -8, 28), (20, -2, 24), (40, 10, 16), (4, 12, 22)]
    under = "".join(circle(cx + x * s, cy + y * s, r * s, "#E9F7FC", sw=0) for x, y, r in parts)
    over = "".join(circle(cx + x * s, cy + y * s - 3 * s, r * s * 0.96, WHITE, sw=0) for x, y, r in parts)
    return group(under + over, opacity=op)


def flower(cx, cy, r, color, center=YELLOW):
    petals = "".join(circle(cx + r * math.cos(a), cy + r * math.sin(a), r * 0.8, color, stroke=darker(color, 0.25), sw=1.5)
                     for a in [i * 2 * math.pi / 5 - math.pi / 2 for i in range(5)])
    return petals + circle(cx, cy, r * 0.6, center, stroke=darker(center, 0.3), sw=1.5)


def tuft(cx, cy, s, color):
    d = (f"M{f(cx - 10 * s)},{f(cy)} Q{f(cx - 8 * s)},{f(cy - 12 * s)} {f(cx - 12 * s)},{f(cy - 20 * s)} "
         f"Q{f(cx - 2 * s)},{f(cy - 12 * s)} {f(cx)},{f(cy - 4 * s)} Q{f(cx + 2 * s)},{f(cy - 16 * s)} {f(cx)},{f(cy - 26 * s)} "
         f"Q{f(cx + 8 * s)},{f(cy - 14 * s)} {f(cx + 5 * s)},{f(cy - 3 * s)} Q{f(cx + 10 * s)},{f(cy - 12 * s)} {f(cx + 14 * s)},{f(cy - 18 * s)} "
         f"Q{f(cx + 14 * s)},{f(cy - 6 * s)} {f(cx + 10 * s)},{f(cy)} Z")
    return path(d, color, sw=0)


def tree(cx, cy, s, leaf="#6FBF4F"):
    return (rect(cx - 7 * s, cy - 10 * s, 14 * s, 40 * s, 5 * s, "#A8703E", stroke=darker("#A8703E", 0.3), sw=2.5) +
            circle(cx, cy - 34 * s, 34 * s, leaf, stroke=darker(leaf, 0.3), sw=3) +
            circle(cx - 22 * s, cy - 16 * s, 22 * s, leaf, stroke=darker(leaf, 0.3), sw=3) +
            circle(cx + 22 * s, cy - 18 * s, 24 * s, leaf, stroke=darker(leaf, 0.3), sw=3) +
            circle(cx - 20 * s, cy - 20 * s, 21 * s, leaf, sw=0) + circle(cx + 21 * s, cy - 21 * s, 23 * s, leaf, sw=0) +
            circle(cx, cy - 34 * s, 33 * s, leaf, sw=0) +
            ellipse(cx - 12 * s, cy - 48 * s, 12 * s, 8 * s, WHITE, sw=0, opacity=0.25))


def pine(cx, cy, s, color="#4E9A5A", snow=False):
    o = rect(cx - 6 * s, cy - 8 * s, 12 * s, 22 * s, 3 * s, "#8A5A32", stroke=darker("#8A5A32", 0.3), sw=2)
    for i, (w, y) in enumerate(((44, -8), (36, -34), (26, -58))):
        d = f"M{f(cx - w * s)},{f(cy + y * s)} L{f(cx)},{f(cy + (y - 40) * s)} L{f(cx + w * s)},{f(cy + y * s)} Z"
        o += path(d, color, stroke=darker(color, 0.3), sw=2.5)
        if snow:
            o += path(f"M{f(cx - w * 0.45 * s)},{f(cy + (y - 22) * s)} L{f(cx)},{f(cy + (y - 40) * s)} "
                      f"L{f(cx + w * 0.45 * s)},{f(cy + (y - 22) * s)} Q{f(cx)},{f(cy + (y - 16) * s)} "
                      f"{f(cx - w * 0.45 * s)},{f(cy + (y - 22) * s)} Z", WHITE, sw=0)
    return o


def fence(y, x0=0, x1=W, color="#F2D4A4"):
    o = ""
    o += rect(x0 - 10, y + 18, x1 - x0 + 20, 12, 4, color, stroke=darker(color, 0.35), sw=2.5)
    o += rect(x0 - 10, y + 44, x1 - x0 + 20, 12, 4, color, stroke=darker(color, 0.35), sw=2.5)
    for x in range(int(x0) + 10, int(x1), 56):
        o += path(f"M{x},{y + 70} L{x},{y + 6} L{x + 11},{y - 6} L{x + 22},{y + 6} L{x + 22},{y + 70} Z", color,
                  stroke=darker(color, 0.35), sw=2.5)
    return o


def barn(cx, cy, s):
    red = "#E4573D"
    return (path(f"M{f(cx - 60 * s)},{f(cy)} L{f(cx - 60 * s)},{f(cy - 60 * s)} L{f(cx)},{f(cy - 100 * s)} "
                 f"L{f(cx + 60 * s)},{f(cy - 60 * s)} L{f(cx + 60 * s)},{f(cy)} Z", red, stroke=darker(red, 0.35), sw=3) +
            path(f"M{f(cx - 68 * s)},{f(cy - 56 * s)} L{f(cx)},{f(cy - 104 * s)} L{f(cx + 68 * s)},{f(cy - 56 * s)}",
                 "none", stroke=WHITE, sw=8 * s) +
            rect(cx - 22 * s, cy - 46 * s, 44 * s, 46 * s, 3, WHITE, stroke=darker(red, 0.35), sw=2.5) +
            path(f"M{f(cx - 22 * s)},{f(cy - 46 * s)} L{f(cx + 22 * s)},{f(cy)} M{f(cx + 22 * s)},{f(cy - 46 * s)} L{f(cx - 22 * s)},{f(cy)}",
                 "none", stroke=red, sw=4 * s) +
            circle(cx, cy - 72 * s, 10 * s, "#FFE9A8", stroke=darker(red, 0.35), sw=2.5))


def sun(cx, cy, r):
    rays = "".join(path(f"M{f(cx + (r + 14) * math.cos(a))},{f(cy + (r + 14) * math.sin(a))} "
                        f"L{f(cx + (r + 40) * math.cos(a + 0.12))},{f(cy + (r + 40) * math.sin(a + 0.12))} "
                        f"L{f(cx + (r + 40) * math.cos(a - 0.12))},{f(cy + (r + 40) * math.sin(a - 0.12))} Z",
                        "#FFE27A", sw=0, opacity=0.8)
                   for a in [i * math.pi / 6 for i in range(12)])
    return (rays + circle(cx, cy, r + 10, "#FFF1B0", sw=0, opacity=0.6) +
            circle(cx, cy, r, "#FFD447", stroke="#F2A93B", sw=4) +
            ellipse(cx - r * 0.3, cy - r * 0.35, r * 0.3, r * 0.2, WHITE, sw=0, opacity=0.4))


def hill(y, amp, color, seed, stroke=True):
    r = rng(seed)
    pts = []
    n = 5
    for i in range(n + 1):
        pts.append((i * W / n, y - amp * r.uniform(0.3, 1.0)))
    d = f"M-20,{H + 20} L-20,{f(pts[0][1])}"
    for i in range(n):
        x0, y0 = pts[i]
        x1, y1 = pts[i + 1]
        d += f" C{f(x0 + W / n / 2)},{f(y0 - amp * 0.3)} {f(x1 - W / n / 2)},{f(y1 - amp * 0.3)} {f(x1)},{f(y1)}"
    d += f" L{W + 20},{H + 20} Z"
    return path(d, color, stroke=darker(color, 0.2) if stroke else "none", sw=3 if stroke else 0)


def menu():
    defs = (linear_gradient("sky", [(0, "#8FD8F5"), (0.55, "#CFF0FA"), (1, "#E9F9FD")]) +
            linear_gradient("ground", [(0, "#9BD86B"), (1, "#7CC257")]))
    o = [rect(0, 0, W, H, 0, "url(#sky)", sw=0)]
    o.append(sun(600, 150, 62))
    o.append(cloud(140, 140, 1.2))
    o.append(cloud(420, 260, 0.9, 0.9))
    o.append(cloud(660, 420, 0.8, 0.85))
    o.append(cloud(90, 470, 0.7, 0.8))
    o.append(hill(760, 80, "#BFE69A", 3))
    o.append(barn(600, 735, 0.9))
    o.append(tree(110, 760, 0.9, "#79C65A"))
    o.append(tree(200, 780, 0.6, "#8BD26A"))
    o.append(hill(860, 60, "#A6DD78", 8))
    o.append(fence(840, -20, W + 20))
    o.append(rect(0, 930, W, H - 930, 0, "url(#ground)", sw=0))
    o.append(path(f"M0,930 Q{W / 2},900 {W},930 L{W},960 L0,960 Z", "#8FCF60", sw=0))
    r = rng(21)
    for i in range(26):
        x, y = r.uniform(20, W - 20), r.uniform(960, H - 20)
        o.append(tuft(x, y, r.uniform(0.8, 1.4), "#6DB548"))
    for i in range(14):
        x, y = r.uniform(20, W - 20), r.uniform(980, H - 40)
        o.append(flower(x, y, r.uniform(6, 9), r.choice(["#FFFFFF", "#FF9DB3", "#FFD447", "#B9A3FF"])))
    o.append(rect(0, 0, W, H, 0, "url(#vig)", sw=0))
    defs += radial_gradient("vig", [(0.6, ("#000000", 0)), (1, ("#3A2000", 0.18))], r=0.75)
    return svg_doc(W, H, "".join(o), defs=defs)


def board(base, stripe, deco, seed, vignette="#3A2000", tint_top=None):
    """A calm lawn-like surface: broad soft bands, a few specks, decoration only at the edges."""
    defs = radial_gradient("vig", [(0.55, ("#000000", 0)), (1, (vignette, 0.14))], r=0.8)
    o = [rect(0, 0, W, H, 0, base, sw=0)]
    for i in range(-2, 16):
        y = i * 110
        o.append(path(f"M0,{y} L{W},{y - 120} L{W},{y - 65} L0,{y + 55} Z", stripe, sw=0, opacity=0.55))
    r = rng(seed)
    for i in range(60):
        x, y = r.uniform(0, W), r.uniform(0, H)
        o.append(ellipse(x, y, r.uniform(2, 4), r.uniform(1.2, 2.2), darker(base, 0.12), sw=0, opacity=0.35))
    if tint_top:
        defs += linear_gradient("tt", [(0, (tint_top)), (1, base)])
        o.append(rect(0, 0, W, 260, 0, "url(#tt)", sw=0, opacity=0.7))
    o.append(deco(r))
    o.append(rect(0, 0, W, H, 0, "url(#vig)", sw=0))
    return svg_doc(W, H, "".join(o), defs=defs)


def edge_points(r, n, margin=60):
    """Random points near the left and right edges and the bottom band."""
    pts = []
    for i in range(n):
        side = i % 3
        if side == 0:
            pts.append((r.uniform(10, margin), r.uniform(200, H - 80)))
        elif side == 1:
            pts.append((r.uniform(W - margin, W - 10), r.uniform(200, H - 80)))
        else:
            pts.append((r.uniform(20, W - 20), r.uniform(H - 110, H - 20)))
    return pts


def deco_meadow(r):
    o = ""
    for x, y in edge_points(r, 30):
        o += tuft(x, y, r.uniform(0.9, 1.5), "#72B94C")
    for x, y in edge_points(r, 16):
        o += flower(x, y, r.uniform(6, 9), r.choice(["#FFFFFF", "#FF9DB3", "#FFD447"]))
    return o


def deco_farm(r):
    o = ""
    for x, y in ((40, 260), (710, 520), (50, 900), (700, 1160)):
        o += (ellipse(x, y, 52, 34, "#F2C45A", stroke=darker("#F2C45A", 0.35), sw=3) +
              path(f"M{x - 40},{y - 8} Q{x},{y - 20} {x + 40},{y - 8} M{x - 44},{y + 8} Q{x},{y - 4} {x + 44},{y + 8}",
                   "none", stroke=darker("#F2C45A", 0.25), sw=3))
    for x, y in edge_points(r, 22):
        o += tuft(x, y, r.uniform(0.9, 1.4), "#B9B24A")
    return o


def deco_snow(r):
    o = ""
    for x, y in ((30, 330), (720, 640), (25, 1010), (725, 1240), (690, 250)):
        o += pine(x, y, r.uniform(0.9, 1.2), "#4E9A5A", snow=True)
    for i in range(70):
        x, y = r.uniform(0, W), r.uniform(0, H)
        o += circle(x, y, r.uniform(2, 5), WHITE, sw=0, opacity=0.8)
    return o


def deco_beach(r):
    o = path(f"M0,0 L{W},0 L{W},150 Q{W * 0.75},190 {W / 2},160 Q{W / 4},130 0,170 Z", "#6CCDE8", sw=0)
    o += path(f"M0,170 Q{W / 4},130 {W / 2},160 Q{W * 0.75},190 {W},150", "none", stroke=WHITE, sw=10, opacity=0.8)
    for x, y, c in ((60, 420, "#FF9DB3"), (700, 760, "#FFD447"), (50, 1100, "#FFFFFF"), (690, 1250, "#FF9DB3")):
        o += path(f"M{x - 16},{y + 8} Q{x},{y - 26} {x + 16},{y + 8} Z", c, stroke=darker(c, 0.35), sw=2.5)
        o += path(f"M{x},{y + 6} L{x},{y - 12} M{x - 8},{y + 6} L{x - 4},{y - 8} M{x + 8},{y + 6} L{x + 4},{y - 8}",
                  "none", stroke=darker(c, 0.3), sw=1.5)
    for x, y in ((700, 330), (40, 760)):
        o += path(rounded_star_path(x, y, 20, 9), "#FF9A5A", stroke=darker("#FF9A5A", 0.35), sw=2.5)
    return o


def deco_garden(r):
    o = ""
    for x, y in edge_points(r, 30):
        o += flower(x, y, r.uniform(7, 11), r.choice(["#FFFFFF", "#FF9DB3", "#FF7FA8", "#FFD1DC"]), "#FFE066")
    for i in range(26):
        x, y = r.uniform(0, W), r.uniform(0, H)
        o += ellipse(x, y, 6, 3.5, "#FFC2D1", sw=0, opacity=0.8, transform=f"rotate({r.uniform(0, 180)} {f(x)} {f(y)})")
    return o


def deco_autumn(r):
    o = ""
    for i in range(46):
        x, y = edge_points(r, 1)[0] if i % 2 else (r.uniform(0, W), r.uniform(0, H))
        c = r.choice(["#F29A3B", "#E8652E", "#F7C14A", "#C8702E"])
        a = r.uniform(0, 360)
        o += group(path("M0,-12 Q10,-4 0,12 Q-10,-4 0,-12 Z", c, stroke=darker(c, 0.3), sw=1.5) +
                   path("M0,-10 L0,12", "none", stroke=darker(c, 0.3), sw=1.2),
                   f"translate({f(x)},{f(y)}) rotate({f(a)})")
    for x, y in ((35, 300), (715, 980)):
        o += (ellipse(x, y, 30, 12, "#C98A4B", stroke=darker("#C98A4B", 0.35), sw=2.5) +
              path(f"M{x - 16},{y - 4} Q{x - 14},{y - 34} {x},{y - 36} Q{x + 14},{y - 34} {x + 16},{y - 4} Z",
                   "#E8503A", stroke=darker("#E8503A", 0.35), sw=2.5) +
              circle(x - 6, y - 24, 3.5, WHITE, sw=0) + circle(x + 7, y - 18, 3, WHITE, sw=0))
    return o


BOARDS = [
    ("BG0", lambda: board("#A8DC78", "#9ED46C", deco_meadow, 11)),
    ("BG1", lambda: board("#E9D59A", "#E2CB88", deco_farm, 12, vignette="#5A3000")),
    ("BG2", lambda: board("#EAF6FB", "#DDEFF7", deco_snow, 13, vignette="#204060")),
    ("BG3", lambda: board("#F7E3B0", "#F1D99E", deco_beach, 14, vignette="#5A3A00")),
    ("BG4", lambda: board("#C9EBA6", "#BFE59A", deco_garden, 15, vignette="#5A2040")),
    ("BG5", lambda: board("#E8C98A", "#E2BC74", deco_autumn, 16, vignette="#5A2A00")),
]
