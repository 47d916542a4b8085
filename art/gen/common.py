"""Shared helpers of the art generators: the palette, SVG text helpers, rendering with rsvg-convert
and PNG clean-up. Every generator writes its SVG sources under art/svg/ and its PNGs under
resources/, so that `art/build.sh` can rebuild everything from the scripts alone."""
import os
import subprocess
import math
import random

ART = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
ROOT = os.path.dirname(ART)
SVG_DIR = os.path.join(ART, "svg")
RES = os.path.join(ROOT, "resources")

# ---- palette -------------------------------------------------------------------------------------
# Warm, cheerful flat colours; the UI colours the game code uses (orange buttons, cream panels,
# brown texts) are the anchors, everything else is chosen to sit well beside them.
INK = "#5A2A12"          # outlines and dark details (warm dark brown)
INK_SOFT = "#7A3E1C"     # secondary outlines
CREAM = "#FFF3D6"        # panel face
CREAM_DEEP = "#FFE1A8"   # panel inner band, window colour of code-built modals (1, 0.87, 0.63)
SAND = "#F6C982"         # panel rims
ORANGE = "#FF8A1E"       # primary buttons (1, 0.5, 0.08)
ORANGE_DEEP = "#E4600C"  # button shade
ORANGE_LIGHT = "#FFB45C"
YELLOW = "#FFD447"
GOLD = "#F7B731"
RED = "#E8503A"
RED_DEEP = "#B8321F"
GREEN = "#5CC45A"
GREEN_DEEP = "#3A9A3E"
GRASS = "#9BD86B"
GRASS_DEEP = "#7CC257"
SKY = "#BDEBFA"
BLUE = "#5A9BD0"
BLUE_DEEP = "#3A72A8"
PINK = "#FFB3C1"
BLUSH = "#FF8FA3"
WHITE = "#FFFFFF"
BROWN = "#A8622E"
BROWN_LIGHT = "#D79A5E"
GREY = "#B9B0A6"

FONT = "Noto Sans CJK SC"


def mix(c1, c2, t):
    """Linear blend of two #rrggbb colours."""
    a = [int(c1[i:i + 2], 16) for i in (1, 3, 5)]
    b = [int(c2[i:i + 2], 16) for i in (1, 3, 5)]
    return "#%02X%02X%02X" % tuple(round(a[i] + (b[i] - a[i]) * t) for i in range(3))


def lighter(c, t=0.35):
    return mix(c, "#FFFFFF", t)


def darker(c, t=0.25):
    return mix(c, "#2A1005", t)


# ---- SVG text ------------------------------------------------------------------------------------
def svg_doc(width, height, body, view=None, defs=""):
    vb = view if view else f"0 0 {width} {height}"
    d = f"<defs>{defs}</defs>" if defs else ""
    return (f'<svg xmlns="http://www.w3.org/2000/svg" width="{width}" height="{height}" '
            f'viewBox="{vb}">{d}{body}</svg>\n')


def f(v):
    """Compact number formatting for SVG attributes."""
    if isinstance(v, float):
        s = ("%.2f" % v).rstrip("0").rstrip(".")
        return s if s not in ("-0", "") else "0"
    return str(v)


def attrs(**kw):
    out = []
    for k, v in kw.items():
        if v is None:
            continue
        k = k.rstrip("_").replace("_", "-")
        out.append(f'{k}="{f(v)}"')
    return " ".join(out)


def ellipse(cx, cy, rx, ry, fill, stroke=INK, sw=3, **kw):
    return f'<ellipse {attrs(cx=cx, cy=cy, rx=rx, ry=ry, fill=fill, stroke=stroke if sw else "none", stroke_width=sw if sw else None, **kw)}/>'


def circle(cx, cy, r, fill, stroke=INK, sw=3, **kw):
    return f'<circle {attrs(cx=cx, cy=cy, r=r, fill=fill, stroke=stroke if sw else "none", stroke_width=sw if sw else None, **kw)}/>'


def rect(x, y, w, h, rx, fill, stroke=INK, sw=3, **kw):
    return f'<rect {attrs(x=x, y=y, width=w, height=h, rx=rx, fill=fill, stroke=stroke if sw else "none", stroke_width=sw if sw else None, **kw)}/>'


def path(d, fill, stroke=INK, sw=3, **kw):
    return f'<path {attrs(d=d, fill=fill, stroke=stroke if sw else "none", stroke_width=sw if sw else None, stroke_linejoin="round", stroke_linecap="round", **kw)}/>'


def group(body, transform=None, **kw):
    t = f' transform="{transform}"' if transform else ""
    a = (" " + attrs(**kw)) if kw else ""
    return f"<g{t}{a}>{body}</g>"


def text(x, y, s, size, fill=WHITE, stroke=None, sw=0, weight="bold", anchor="middle", spacing=None):
    st = f' stroke="{stroke}" stroke-width="{f(sw)}" stroke-linejoin="round" paint-order="stroke"' if stroke else ""
    sp = f' letter-spacing="{f(spacing)}"' if spacing is not None else ""
    return (f'<text x="{f(x)}" y="{f(y)}" font-family="{FONT}" font-weight="{weight}" font-size="{f(size)}" '
            f'text-anchor="{anchor}" fill="{fill}"{st}{sp}>{s}</text>')


def star_path(cx, cy, r1, r2, n=5, rot=-90):
    pts = []
    for i in range(n * 2):
        r = r1 if i % 2 == 0 else r2
        a = math.radians(rot + i * 180 / n)
        pts.append((cx + r * math.cos(a), cy + r * math.sin(a)))
    return "M" + " L".join(f"{f(x)},{f(y)}" for x, y in pts) + " Z"


def rounded_star_path(cx, cy, r1, r2, n=5, rot=-90):
    """A star with softened points (quadratic corners), friendlier than a sharp one."""
    pts = []
    for i in range(n * 2):
        r = r1 if i % 2 == 0 else r2
        a = math.radians(rot + i * 180 / n)
        pts.append((cx + r * math.cos(a), cy + r * math.sin(a)))
    d = []
    m = len(pts)
    for i in range(m):
        p0, p1, p2 = pts[i - 1], pts[i], pts[(i + 1) % m]
        a = (p1[0] + (p0[0] - p1[0]) * 0.18, p1[1] + (p0[1] - p1[1]) * 0.18)
        b = (p1[0] + (p2[0] - p1[0]) * 0.18, p1[1] + (p2[1] - p1[1]) * 0.18)
        d.append(("M" if i == 0 else "L") + f"{f(a[0])},{f(a[1])} Q{f(p1[0])},{f(p1[1])} {f(b[0])},{f(b[1])}")
    return " ".join(d) + " Z"


def linear_gradient(gid, stops, x1=0, y1=0, x2=0, y2=1):
    s = "".join(f'<stop offset="{f(o)}" stop-color="{c}"/>' for o, c in stops)
    return f'<linearGradient id="{gid}" x1="{f(x1)}" y1="{f(y1)}" x2="{f(x2)}" y2="{f(y2)}">{s}</linearGradient>'


def radial_gradient(gid, stops, cx=0.5, cy=0.5, r=0.5, fx=None, fy=None):
    s = "".join(
        f'<stop offset="{f(o)}" stop-color="{c[0]}" stop-opacity="{f(c[1])}"/>' if isinstance(c, tuple)
        else f'<stop offset="{f(o)}" stop-color="{c}"/>' for o, c in stops)
    fxa = f' fx="{f(fx)}" fy="{f(fy)}"' if fx is not None else ""
    return f'<radialGradient id="{gid}" cx="{f(cx)}" cy="{f(cy)}" r="{f(r)}"{fxa}>{s}</radialGradient>'


# ---- files ---------------------------------------------------------------------------------------
def write(path_, data, mode="w"):
    os.makedirs(os.path.dirname(path_), exist_ok=True)
    with open(path_, mode, encoding=None if "b" in mode else "utf-8") as fh:
        fh.write(data)


def render(svg_text, svg_rel, png_rel, width, height, quantize=False):
    """Writes the SVG source to art/svg/<svg_rel> and renders it to resources/<png_rel> at the
    given pixel size. `quantize` stores the picture as a 256-colour palette PNG (flat artwork
    survives that unchanged and shrinks to a third)."""
    svg_path = os.path.join(SVG_DIR, svg_rel)
    png_path = os.path.join(RES, png_rel) if not os.path.isabs(png_rel) else png_rel
    write(svg_path, svg_text)
    os.makedirs(os.path.dirname(png_path), exist_ok=True)
    subprocess.run(["rsvg-convert", "-w", str(width), "-h", str(height), svg_path, "-o", png_path],
                   check=True)
    tidy_png(png_path, quantize)
    return png_path


def tidy_png(png_path, quantize=False):
    """Re-saves a PNG with maximal deflate; optional palette quantisation that keeps alpha."""
    from PIL import Image
    im = Image.open(png_path)
    im.load()
    if im.mode == "RGBA" and im.getextrema()[3][0] == 255:
        im = im.convert("RGB")  # opaque pictures need no alpha channel
    if quantize:
        q = im.convert("RGBA").quantize(colors=256, method=Image.Quantize.FASTOCTREE, dither=Image.Dither.NONE)
        q.save(png_path, optimize=True)
    else:
        im.save(png_path, optimize=True)


def rng(seed):
    return random.Random(seed)


def dump_json(data, indent=1):
    """JSON with small leaf objects and lists kept on one line, so that keyframes and bones stay
    readable in a diff."""
    import json as _json

    def leaf(v):
        if isinstance(v, dict):
            return all(not isinstance(x, dict) and (not isinstance(x, list) or
                                                      all(not isinstance(y, (dict, list)) for y in x))
                       for x in v.values())
        if isinstance(v, list):
            return all(not isinstance(x, (dict, list)) for x in v) or (
                len(v) > 0 and all(isinstance(x, dict) and leaf(x) for x in v) and len(v) <= 1)
        return True

    def fmt(v, level):
        pad = " " * (indent * level)
        inner = " " * (indent * (level + 1))
        if isinstance(v, dict) and not leaf(v):
            items = [f"{inner}{_json.dumps(k, ensure_ascii=False)}: {fmt(x, level + 1)}" for k, x in v.items()]
            return "{\n" + ",\n".join(items) + "\n" + pad + "}"
        if isinstance(v, list) and not leaf(v):
            items = [inner + fmt(x, level + 1) for x in v]
            return "[\n" + ",\n".join(items) + "\n" + pad + "]"
        return _json.dumps(v, ensure_ascii=False, separators=(", ", ": "))
    return fmt(data, 0) + "\n"
