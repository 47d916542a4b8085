"""Building blocks of the interface pictures: buttons, panels, plates, badges and the icons.
Every function returns SVG text drawn in its own user units; the caller decides the pixel size."""
import math
from common import (INK, INK_SOFT, CREAM, CREAM_DEEP, SAND, ORANGE, ORANGE_DEEP, ORANGE_LIGHT, YELLOW, GOLD,
                    RED, RED_DEEP, GREEN, GREEN_DEEP, BLUE, BLUE_DEEP, WHITE, BROWN, BROWN_LIGHT, GREY,
                    ellipse, circle, rect, path, group, text, lighter, darker, f, linear_gradient,
                    radial_gradient, rounded_star_path, star_path)

_ids = [0]


def uid(prefix):
    _ids[0] += 1
    return f"{prefix}{_ids[0]}"


# ---- buttons -------------------------------------------------------------------------------------
def pill(x, y, w, h, color, lip=None, sw=4, r=None, gloss=True):
    """A raised button face: outline, darker lip below, face with a soft vertical gradient, gloss."""
    r = h / 2 if r is None else r
    lip = lip if lip is not None else max(4, h * 0.09)
    g = uid("pg")
    defs = linear_gradient(g, [(0, lighter(color, 0.22)), (1, color)])
    o = [f"<defs>{defs}</defs>"]
    o.append(rect(x, y, w, h, r, darker(color, 0.28), sw=sw))
    o.append(rect(x, y, w, h - lip, r, f"url(#{g})", sw=sw))
    if gloss:
        o.append(rect(x + r * 0.45, y + h * 0.1, w - r * 0.9, (h - lip) * 0.3, (h - lip) * 0.15, WHITE, sw=0,
                      opacity=0.35))
    return "".join(o)


def round_button(cx, cy, r, color, sw=4):
    g = uid("rb")
    defs = radial_gradient(g, [(0, lighter(color, 0.3)), (1, color)], cx=0.4, cy=0.35, r=0.7)
    return (f"<defs>{defs}</defs>" + circle(cx, cy + r * 0.08, r, darker(color, 0.3), sw=sw) +
            circle(cx, cy, r * 0.94, f"url(#{g})", sw=sw) +
            ellipse(cx - r * 0.25, cy - r * 0.45, r * 0.42, r * 0.2, WHITE, sw=0, opacity=0.35))


def rounded_tile(x, y, w, h, r, color, sw=4, lip=6):
    g = uid("rt")
    defs = linear_gradient(g, [(0, lighter(color, 0.25)), (1, color)])
    return (f"<defs>{defs}</defs>" + rect(x, y, w, h, r, darker(color, 0.3), sw=sw) +
            rect(x, y, w, h - lip, r, f"url(#{g})", sw=sw) +
            rect(x + w * 0.12, y + h * 0.07, w * 0.76, h * 0.14, h * 0.07, WHITE, sw=0, opacity=0.3))


# ---- panels --------------------------------------------------------------------------------------
def panel(w, h, face=CREAM, rim=SAND, r=36, sw=5, inset=14, dots=True):
    """A window: brown outline, sand rim, cream face, a faint inner line and stitched dots."""
    o = [rect(sw / 2, sw / 2 + 6, w - sw, h - sw - 6, r, darker(rim, 0.35), sw=sw)]
    o.append(rect(sw / 2, sw / 2, w - sw, h - sw - 6, r, rim, sw=sw))
    o.append(rect(inset, inset, w - 2 * inset, h - 2 * inset - 6, r - inset * 0.6, face, stroke=darker(rim, 0.15), sw=2.5))
    if dots:
        o.append(rect(inset + 9, inset + 9, w - 2 * inset - 18, h - 2 * inset - 24, r - inset, "none",
                      stroke=lighter(rim, 0.1), sw=2.5, stroke_dasharray="2 9"))
    return "".join(o)


def plank(x, y, w, h, color=ORANGE, sw=4):
    """A ribbon plank with folded ends, for titles."""
    e = h * 0.45
    dark = darker(color, 0.3)
    o = [path(f"M{f(x - e)},{f(y + h * 0.25)} L{f(x + e)},{f(y + h * 0.25)} L{f(x + e)},{f(y + h * 1.05)} "
              f"L{f(x - e)},{f(y + h * 1.05)} L{f(x - e * 0.4)},{f(y + h * 0.65)} Z", dark, sw=sw)]
    xr = x + w
    o.append(path(f"M{f(xr + e)},{f(y + h * 0.25)} L{f(xr - e)},{f(y + h * 0.25)} L{f(xr - e)},{f(y + h * 1.05)} "
                  f"L{f(xr + e)},{f(y + h * 1.05)} L{f(xr + e * 0.4)},{f(y + h * 0.65)} Z", dark, sw=sw))
    o.append(pill(x, y, w, h, color, r=h * 0.3))
    return "".join(o)


def plate(x, y, w, h, color=BROWN, sw=3):
    return rect(x, y, w, h, h / 2, color, sw=sw) + rect(x + h * 0.3, y + h * 0.14, w - h * 0.6, h * 0.25,
                                                          h * 0.12, WHITE, sw=0, opacity=0.25)


# ---- icons (drawn in a 100 x 100 box, centred at 50, 50) ----------------------------------------
def icon_pause():
    return rect(30, 26, 14, 48, 6, WHITE) + rect(56, 26, 14, 48, 6, WHITE)


def icon_restart():
    d = "M70,38 A24,24 0 1 0 74,58"
    return (path(d, "none", stroke=INK, sw=16) + path(d, "none", stroke=WHITE, sw=9) +
            path("M60,22 L82,30 L68,48 Z", WHITE, sw=4))


def icon_rewind():
    # Two triangles pointing back, as a tape rewinds.
    return path("M50,28 L14,50 L50,72 Z", WHITE, sw=4.5) + path("M86,28 L50,50 L86,72 Z", WHITE, sw=4.5)


def icon_gear(color=WHITE):
    teeth = []
    for i in range(8):
        a = i * 45
        teeth.append(rect(43, 12, 14, 20, 4, color, sw=4, transform=f"rotate({a} 50 50)"))
    return "".join(teeth) + circle(50, 50, 27, color, sw=4) + circle(50, 50, 10, ORANGE_DEEP, sw=4)


def icon_trophy():
    return (path("M30,22 L70,22 L68,48 Q66,64 50,66 Q34,64 32,48 Z", GOLD, sw=4) +
            path("M30,28 Q14,28 16,40 Q18,52 33,52", "none", stroke=INK, sw=9) +
            path("M30,28 Q14,28 16,40 Q18,52 33,52", "none", stroke=GOLD, sw=4) +
            path("M70,28 Q86,28 84,40 Q82,52 67,52", "none", stroke=INK, sw=9) +
            path("M70,28 Q86,28 84,40 Q82,52 67,52", "none", stroke=GOLD, sw=4) +
            rect(44, 64, 12, 12, 2, darker(GOLD, 0.1)) + rect(32, 75, 36, 12, 4, BROWN) +
            path(rounded_star_path(50, 40, 11, 5), WHITE, sw=0, opacity=0.9) +
            rect(38, 26, 6, 16, 3, WHITE, sw=0, opacity=0.4))


def icon_book():
    return (path("M14,28 Q32,20 50,28 L50,82 Q32,74 14,82 Z", "#5CC45A", sw=4) +
            path("M86,28 Q68,20 50,28 L50,82 Q68,74 86,82 Z", "#4FB34D", sw=4) +
            path("M20,32 Q34,27 45,32 L45,74 Q34,70 20,75 Z", CREAM, sw=0) +
            path("M80,32 Q66,27 55,32 L55,74 Q66,70 80,75 Z", CREAM, sw=0) +
            circle(32, 46, 6, "#FFB7C5", sw=2.5) + circle(28, 41, 2.6, "#FFB7C5", sw=2) + circle(36, 41, 2.6, "#FFB7C5", sw=2) +
            path(rounded_star_path(68, 48, 9, 4), YELLOW, sw=2.5) +
            path("M24,62 L42,62 M58,62 L76,62 M24,68 L38,68 M58,68 L72,68", "none", stroke=GREY, sw=2.5))


def icon_hanger():
    return (path("M50,30 Q50,18 58,20 Q64,24 56,32 L50,38", "none", stroke=INK, sw=5) +
            path("M50,38 L16,66 Q12,72 20,72 L80,72 Q88,72 84,66 Z", "none", stroke=INK, sw=9) +
            path("M50,38 L16,66 Q12,72 20,72 L80,72 Q88,72 84,66 Z", "none", stroke=WHITE, sw=4))


def icon_shirt(color="#FF7FA8"):
    return (path("M34,22 L22,28 L10,44 L22,54 L28,48 L28,82 L72,82 L72,48 L78,54 L90,44 L78,28 L66,22 "
                 "Q58,32 50,32 Q42,32 34,22 Z", color, sw=4) +
            path(rounded_star_path(50, 58, 10, 4.5), YELLOW, sw=2.5))


def icon_share():
    return (circle(30, 50, 11, WHITE, sw=4) + circle(68, 28, 11, WHITE, sw=4) + circle(68, 72, 11, WHITE, sw=4) +
            path("M39,45 L59,33 M39,55 L59,67", "none", stroke=WHITE, sw=6))


def icon_service():
    return (path("M22,52 Q22,20 50,20 Q78,20 78,52", "none", stroke=WHITE, sw=8) +
            rect(14, 46, 16, 26, 7, WHITE) + rect(70, 46, 16, 26, 7, WHITE) +
            path("M78,70 Q76,82 58,82", "none", stroke=WHITE, sw=5) + circle(55, 82, 5, WHITE, sw=3))


def icon_pin():
    return (path("M50,86 Q24,56 24,40 A26,26 0 0 1 76,40 Q76,56 50,86 Z", RED, sw=4) +
            circle(50, 40, 10, WHITE, sw=3))


def icon_gift():
    return (rect(20, 44, 60, 40, 5, RED) + rect(15, 32, 70, 16, 5, lighter(RED, 0.1)) +
            rect(44, 32, 12, 52, 0, YELLOW, sw=3) +
            path("M50,32 Q36,14 28,24 Q24,32 50,32 Q64,14 72,24 Q76,32 50,32 Z", YELLOW, sw=3.5))


def icon_video():
    return (rect(12, 28, 56, 44, 10, WHITE) + path("M68,42 L88,30 L88,70 L68,58 Z", WHITE, sw=4) +
            path("M32,40 L50,50 L32,60 Z", ORANGE_DEEP, sw=0))


def icon_lock():
    return (path("M32,46 L32,34 A18,18 0 0 1 68,34 L68,46", "none", stroke=INK, sw=13) +
            path("M32,46 L32,34 A18,18 0 0 1 68,34 L68,46", "none", stroke="#C9C2B8", sw=6) +
            rect(22, 44, 56, 42, 10, GOLD) + circle(50, 60, 6, INK, sw=0) + rect(47, 60, 6, 14, 3, INK, sw=0))


def icon_check():
    return (circle(50, 50, 40, GREEN, sw=5) + path("M30,52 L44,66 L72,36", "none", stroke=INK, sw=14) +
            path("M30,52 L44,66 L72,36", "none", stroke=WHITE, sw=8))


def icon_close():
    return (path("M32,32 L68,68 M68,32 L32,68", "none", stroke=INK, sw=18) +
            path("M32,32 L68,68 M68,32 L32,68", "none", stroke=WHITE, sw=10))


def icon_flip():
    """Two arrows turning around: turn an animal about."""
    a1 = "M26,46 A24,24 0 0 1 70,36"
    a2 = "M74,54 A24,24 0 0 1 30,64"
    o = ""
    for a in (a1, a2):
        o += path(a, "none", stroke=INK, sw=15) + path(a, "none", stroke=WHITE, sw=8)
    o += path("M60,22 L82,34 L62,46 Z", WHITE, sw=4) + path("M40,78 L18,66 L38,54 Z", WHITE, sw=4)
    return o


def icon_ufo():
    return (path("M34,44 Q34,22 50,22 Q66,22 66,44 Z", "#BDEBFA", sw=4) +
            ellipse(44, 32, 5, 4, WHITE, sw=0, opacity=0.8) +
            ellipse(50, 50, 38, 13, "#9AA7C7", sw=4) + ellipse(50, 46, 30, 6, "#C5CEE3", sw=0) +
            circle(30, 52, 3.5, YELLOW, sw=2) + circle(50, 56, 3.5, YELLOW, sw=2) + circle(70, 52, 3.5, YELLOW, sw=2) +
            path("M38,62 L30,86 L70,86 L62,62 Z", YELLOW, sw=0, opacity=0.5))


def icon_shuffle():
    a = "M16,34 L32,34 Q48,34 56,50 Q64,66 78,66"
    b = "M16,66 L32,66 Q48,66 56,50 Q64,34 78,34"
    o = ""
    for d in (b, a):
        o += path(d, "none", stroke=INK, sw=15) + path(d, "none", stroke=WHITE, sw=8)
    o += path("M74,22 L90,34 L74,46 Z", WHITE, sw=4) + path("M74,54 L90,66 L74,78 Z", WHITE, sw=4)
    return o


def icon_remove():
    """A magic wand with sparkles: take one animal off."""
    return (group(rect(20, 46, 62, 12, 6, INK_SOFT) + rect(20, 46, 18, 12, 6, WHITE), "rotate(-40 50 52)") +
            path(rounded_star_path(70, 30, 17, 7), YELLOW, sw=4) +
            path(rounded_star_path(34, 26, 7, 3, 4), WHITE, sw=2.5) +
            path(rounded_star_path(82, 60, 6, 2.6, 4), WHITE, sw=2.5))


def icon_play():
    return path("M36,24 Q34,20 38,22 L76,46 Q80,50 76,54 L38,78 Q34,80 36,76 Z", WHITE, sw=5)


def icon_music(on=True):
    o = (path("M38,70 L38,28 L74,20 L74,62", "none", stroke=INK, sw=11) +
         path("M38,70 L38,28 L74,20 L74,62", "none", stroke=WHITE, sw=5) +
         ellipse(30, 70, 11, 9, WHITE, sw=4) + ellipse(66, 62, 11, 9, WHITE, sw=4))
    return o


def icon_speaker():
    return (path("M18,40 L34,40 L54,24 L54,76 L34,60 L18,60 Z", WHITE, sw=4) +
            path("M64,36 Q72,50 64,64 M72,28 Q86,50 72,72", "none", stroke=INK, sw=9) +
            path("M64,36 Q72,50 64,64 M72,28 Q86,50 72,72", "none", stroke=WHITE, sw=4))


def icon_vibrate():
    return (rect(34, 18, 32, 64, 8, WHITE) + rect(40, 26, 20, 42, 3, BLUE, sw=0) +
            path("M22,34 L16,42 L24,50 L16,58 L22,66 M78,34 L84,42 L76,50 L84,58 L78,66", "none", stroke=INK, sw=8) +
            path("M22,34 L16,42 L24,50 L16,58 L22,66 M78,34 L84,42 L76,50 L84,58 L78,66", "none", stroke=WHITE, sw=3.5))


def icon_cues():
    """Two chevrons pointing up: the arrows the board draws on its animals."""
    d = "M24,50 L50,26 L76,50 M24,76 L50,52 L76,76"
    return (path(d, "none", stroke=INK, sw=15) +
            path(d, "none", stroke=WHITE, sw=7.5))


def icon_snail():
    """A snail: the game slowed down, for the reduced-motion switch."""
    return (path("M14,74 Q14,64 26,64 L70,64 Q78,64 80,56 L84,42 M80,56 L90,46", "none", stroke=INK, sw=10) +
            path("M14,74 Q14,64 26,64 L70,64 Q78,64 80,56 L84,42 M80,56 L90,46", "none", stroke=WHITE, sw=4.5) +
            rect(12, 64, 74, 12, 6, WHITE, sw=4) +
            circle(44, 46, 22, WHITE, sw=4) +
            path("M44,46 m-2,0 a4,4 0 1,1 6,3 a9,9 0 1,1 -13,-9 a14,14 0 0,1 20,3", "none", stroke=INK, sw=3.5))


def icon(fn, cx, cy, size):
    """Places a 100 x 100 icon centred at (cx, cy) with the given size."""
    s = size / 100
    return group(fn(), f"translate({f(cx - size / 2)},{f(cy - size / 2)}) scale({f(s)})")


def sparkle(cx, cy, r, color=WHITE, op=1.0):
    return path(f"M{f(cx)},{f(cy - r)} Q{f(cx + r * 0.18)},{f(cy - r * 0.18)} {f(cx + r)},{f(cy)} "
                f"Q{f(cx + r * 0.18)},{f(cy + r * 0.18)} {f(cx)},{f(cy + r)} Q{f(cx - r * 0.18)},{f(cy + r * 0.18)} "
                f"{f(cx - r)},{f(cy)} Q{f(cx - r * 0.18)},{f(cy - r * 0.18)} {f(cx)},{f(cy - r)} Z", color, sw=0,
                opacity=op)


def caption(x, y, s, size, fill=WHITE, stroke=INK, sw=None):
    return text(x, y, s, size, fill=fill, stroke=stroke, sw=sw if sw is not None else size * 0.16)
