"""Every static picture of the game: backgrounds, interface pictures, the 25 skins and the 25 pets.

Each entry names its resource path (without extension), its pixel size and the size in UI units
it is drawn for; `python3 art/gen/pictures.py` writes the SVG sources under art/svg/ and the PNGs
under resources/. The table is also what the contact sheet and art/README.md list."""
import sys
import os
import json

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from common import *  # noqa: E402,F401
from common import render, svg_doc, RES, ART  # noqa: E402
import ui_kit as K  # noqa: E402
import backgrounds as B  # noqa: E402
import animals as A  # noqa: E402

PICTURES = []  # (resource path, px w, px h, svg function, units w, units h, note, quantize)


def picture(res, px, units=None, note="", quantize=False):
    """Registers a picture drawn in a viewBox of `units` (default: the pixel size)."""
    def deco(fn):
        PICTURES.append((res, px[0], px[1], fn, (units or px)[0], (units or px)[1], note, quantize))
        return fn
    return deco


# ==== backgrounds =================================================================================
picture("Trelix/Backgrounds/menu", (750, 1334), note="start screen and loading screen", quantize=False)(B.menu)
for _name, _fn in B.BOARDS:
    picture(f"Trelix/Backgrounds/{_name}", (750, 1334), note="board background choice")(_fn)


# ==== menu icons ==================================================================================
# Captions are never drawn into a picture: the game writes them over it from its string tables, so
# every language reads its own. A picture that carries one leaves it a plain plate or a clear band,
# and its note gives the "caption box" (in units from the picture's centre, y up).
def icon_badge(w, h, fn, color):
    """A tall icon button: a round tile with the icon, and a plate under it for its name."""
    tile = K.rounded_tile(8, 6, w - 16, w - 16, 30, color)
    ico = K.icon(fn, w / 2, 6 + (w - 16) / 2 - 2, (w - 16) * 0.74)
    return tile + ico + K.plate(4, h - 56, w - 8, 48, "#8A4A22")


BADGE_NOTE = "menu icon 105 x 132; caption box 96 x 24 at (0, -49.5), on the plate"


@picture("Trelix/UI/rank", (210, 264), note=BADGE_NOTE)
def ui_rank():
    return svg_doc(210, 264, icon_badge(210, 264, K.icon_trophy, "#6FB7E8"))


@picture("Trelix/UI/handbook", (210, 264), note=BADGE_NOTE)
def ui_handbook():
    return svg_doc(210, 264, icon_badge(210, 264, K.icon_book, "#FFC857"))


@picture("Trelix/UI/skin", (224, 132), note="menu icon 112 x 66; caption box 64 x 36 at (16.5, 2), right of the shirt")
def ui_skin():
    body = K.pill(4, 4, 216, 124, "#FF7FA8", r=46)
    body += K.icon(lambda: K.icon_shirt(WHITE), 52, 62, 78)
    return svg_doc(224, 132, body)


@picture("Trelix/UI/setting", (180, 180), note="menu icon 90 x 90")
def ui_setting():
    return svg_doc(180, 180, K.round_button(90, 86, 82, ORANGE) + K.icon(K.icon_gear, 90, 84, 120))


@picture("Trelix/UI/logo", (780, 495), units=(520, 330),
         note="title 520 x 330; caption box 260 x 54 at (0, -119), the subtitle on the green band")
def ui_logo():
    o = []
    # a sunny plaque with the name, and three little runners peeking over it
    for i, (k, x) in enumerate((("zhu", 150), ("niu", 260), ("gou", 370))):
        sp = A.BY_KEY[k]
        o.append(group(A.portrait(sp, uid=f"logo{i}"), f"translate({x},{112}) scale(0.9)"))
    o.append(path("M40,150 Q260,110 480,150 L470,262 Q260,232 50,262 Z", ORANGE, sw=6))
    o.append(path("M40,150 Q260,110 480,150 L477,180 Q260,142 43,180 Z", lighter(ORANGE, 0.3), sw=0))
    o.append(path("M40,150 Q260,110 480,150 L470,262 Q260,232 50,262 Z", "none", sw=6))
    o.append(text(260, 228, "Trelix", 92, fill=WHITE, stroke=INK, sw=12, weight="bold"))
    o.append(path("M120,262 Q260,246 400,262 L392,312 Q260,298 128,312 Z", "#5CC45A", sw=5))
    o.append(K.sparkle(62, 132, 16, YELLOW))
    o.append(K.sparkle(470, 120, 12, YELLOW))
    o.append(K.sparkle(495, 215, 9, WHITE))
    return svg_doc(780, 495, "".join(o), view="0 0 520 330")


# ==== cocos pictures ==============================================================================
@picture("Trelix/UI/Cocos/start_button", (720, 290), units=(360, 145),
         note="start button 360 x 145; caption box 210 x 76 at (34, 6), right of the play disc")
def start_button():
    body = K.pill(6, 8, 348, 130, ORANGE, r=58, lip=12)
    body += K.round_button(70, 66, 40, "#5CC45A", sw=4) + K.icon(K.icon_play, 73, 64, 50)
    return svg_doc(720, 290, body, view="0 0 360 145")


@picture("Trelix/UI/Cocos/guide_hand", (230, 234), units=(115, 117), note="pointing hand 115 x 117; the fingertip is the top-left corner")
def guide_hand():
    skin, shade = "#FFE0C2", "#F2C39A"
    hand = (path("M22,10 Q30,4 36,12 L52,46 Q56,40 64,42 Q70,44 70,52 Q76,46 84,50 Q90,54 88,62 Q96,60 100,68 "
                 "Q104,80 98,92 Q88,110 66,110 Q44,110 36,94 L28,78 Q22,66 30,62 Q36,60 42,68 L20,20 Q18,14 22,10 Z",
                 skin, sw=4) +
            path("M52,46 L58,62 M70,52 L74,64 M88,62 L88,70", "none", stroke=shade, sw=3) +
            path("M58,98 Q70,104 84,96", "none", stroke=shade, sw=3) +
            ellipse(28, 18, 4, 6, WHITE, sw=0, opacity=0.7, transform="rotate(-25 28 18)"))
    return svg_doc(230, 234, hand, view="0 0 115 117")


@picture("Trelix/UI/Cocos/atom", (64, 64), units=(26, 26), note="spark 26 x 26, tinted by code")
def atom():
    return svg_doc(64, 64, circle(13, 13, 10, WHITE, sw=0, opacity=0.35) + K.sparkle(13, 13, 12.5, WHITE) +
                   circle(13, 13, 3.2, WHITE, sw=0), view="0 0 26 26")


@picture("Trelix/UI/Cocos/fireworks", (256, 256), units=(105, 105), note="firework 105 x 105")
def fireworks():
    import math
    o = []
    cols = ["#FF5C7A", "#FFD447", "#5CC4F0", "#7EE07A", "#FF9A2E", "#C59BFF"]
    for i in range(16):
        a = i * math.pi / 8
        c = cols[i % len(cols)]
        x1, y1 = 52.5 + 14 * math.cos(a), 52.5 + 14 * math.sin(a)
        x2, y2 = 52.5 + 38 * math.cos(a), 52.5 + 38 * math.sin(a)
        o.append(path(f"M{f(x1)},{f(y1)} L{f(x2)},{f(y2)}", "none", stroke=c, sw=4.5))
        o.append(circle(52.5 + 45 * math.cos(a), 52.5 + 45 * math.sin(a), 4.2, c, sw=0))
    for i in range(8):
        a = i * math.pi / 4 + math.pi / 8
        o.append(K.sparkle(52.5 + 28 * math.cos(a), 52.5 + 28 * math.sin(a), 5, WHITE))
    o.append(circle(52.5, 52.5, 9, "#FFF3B0", sw=0))
    return svg_doc(256, 256, "".join(o), view="0 0 105 105")


@picture("Trelix/UI/Cocos/rank_player_number", (150, 150), units=(75, 75), note="player's rank badge, row part 'left'")
def rank_player_number():
    o = path("M22,44 L12,72 L24,66 L30,76 L36,50 Z", "#E8503A", sw=2.5)
    o += path("M53,44 L63,72 L51,66 L45,76 L39,50 Z", "#5A9BD0", sw=2.5)
    o += circle(37.5, 32, 28, darker(GOLD, 0.25), sw=3) + circle(37.5, 30, 27, GOLD, sw=3)
    o += circle(37.5, 30, 20, lighter(GOLD, 0.35), stroke=darker(GOLD, 0.2), sw=2)
    o += ellipse(29, 18, 9, 4.5, WHITE, sw=0, opacity=0.5)
    return svg_doc(150, 150, o, view="0 0 75 75")


@picture("Trelix/UI/Cocos/rank_player_bar", (700, 140), units=(350, 70), note="player's row bar, row part 'right'")
def rank_player_bar():
    o = K.pill(3, 3, 344, 64, "#FFB347", r=24, lip=6)
    o += K.sparkle(326, 20, 7, WHITE)
    return svg_doc(700, 140, o, view="0 0 350 70")


@picture("Trelix/UI/Cocos/result_panel", (900, 780), units=(600, 520), note="code-built result panel 600 x 520; its title sits on the gold ribbon at (0, 150)")
def result_panel():
    o = K.panel(600, 520, r=40)
    # The title "ResultTitle" (500 x 90 at (0, 150) from the centre) is written on this ribbon.
    o += K.plank(70, 62, 460, 88, YELLOW)
    for x, y, s in ((110, 48, 18), (300, 34, 26), (490, 48, 18)):
        o += path(K.rounded_star_path(x, y, s, s * 0.45), GOLD, sw=3)
    return svg_doc(900, 780, o, view="0 0 600 520")


@picture("Trelix/UI/Cocos/popup_victory", (930, 1230), units=(620, 820), note="victory win panel 'winNode2' 620 x 820; the ribbon goes over its top edge")
def popup_victory():
    o = K.panel(620, 820, r=40)
    # a soft band behind the time and the contribution line
    o += rect(60, 62, 500, 118, 30, CREAM_DEEP, stroke="#EBCB97", sw=2.5)
    for x, y, s in ((42, 100, 9), (578, 96, 11)):
        o += path(K.rounded_star_path(x, y, s, s * 0.45), YELLOW, sw=2)
    return svg_doc(930, 1230, o, view="0 0 620 820")


@picture("Trelix/UI/Cocos/pet_frame", (810, 450), units=(540, 300), note="unlocked pet frame 'kuang' 540 x 300: name plate at (0, 90), description box 480 x 190 at (0, -28)")
def pet_frame():
    o = K.panel(540, 300, r=32, inset=12)
    # the name "kuang/name" sits at (0, 90) from the centre, the description box 480 x 190 at (0, -28)
    o += K.plate(120, 38, 300, 44, "#FFD58A", sw=3)
    o += rect(30, 84, 480, 188, 20, "#FFF9EA", stroke="#E7C58E", sw=2.5)
    return svg_doc(810, 450, o, view="0 0 540 300")


# ==== guidance ====================================================================================
@picture("Trelix/UI/Guidance/bubble", (560, 176), units=(280, 88), note="speech bubble 280 x 88, tail at the bottom right")
def bubble():
    d = ("M28,4 L252,4 Q276,4 276,28 L276,52 Q276,72 252,72 L214,72 L226,86 L192,72 L28,72 Q4,72 4,52 "
         "L4,28 Q4,4 28,4 Z")
    return svg_doc(560, 176, path(d, WHITE, sw=3.5) + path("M28,10 L250,10", "none", stroke=CREAM_DEEP, sw=0),
                   view="0 0 280 88")


@picture("Trelix/UI/Guidance/arrow", (112, 96), units=(56, 48), note="arrow 56 x 48 pointing up at the board")
def arrow():
    d = "M28,3 L53,27 L38,27 L38,45 L18,45 L18,27 L3,27 Z"
    return svg_doc(112, 96, path(d, YELLOW, sw=3.5) + path("M28,10 L44,24 L34,24", "none", stroke=WHITE, sw=2.5,
                                                           opacity=0.7), view="0 0 56 48")


@picture("Trelix/UI/Guidance/choose_target", (598, 92), units=(299, 46),
         note="banner 299 x 46; caption box 276 x 32 at (0, 1.7)")
def choose_target():
    o = K.pill(2, 2, 295, 42, ORANGE, r=21, lip=4, sw=2.5)
    return svg_doc(598, 92, o, view="0 0 299 46")


# ==== shared scene pieces =========================================================================
def frame(w, h, title_plank=True, color=ORANGE):
    o = K.panel(w, h)
    if title_plank:
        o += K.plank(w * 0.22, -6, w * 0.56, 76, color)
    return o


for _name, (_w, _h) in {"popup_large": (640, 900), "popup_medium": (620, 640), "popup_small": (600, 420)}.items():
    def _mk(w=_w, h=_h):
        return svg_doc(w, h + 16, group(frame(w, h), "translate(0,16)"), view=f"0 0 {w} {h + 16}")
    picture(f"Trelix/UI/Common/{_name}", (_w, _h + 16), note=f"popup frame {_w} x {_h} with a title plank")(_mk)


@picture("Trelix/UI/Common/panel_plain", (560, 400), note="plain cream panel, no plank (scales well)")
def panel_plain():
    return svg_doc(560, 400, K.panel(560, 400, r=30))


@picture("Trelix/UI/Common/inner_box", (480, 200), note="pale inset box for descriptions")
def inner_box():
    return svg_doc(480, 200, rect(3, 3, 474, 194, 22, "#FFF9EA", stroke="#E7C58E", sw=3))


@picture("Trelix/UI/Common/title_plank", (440, 110), units=(440, 110), note="title ribbon 440 x 110")
def title_plank():
    return svg_doc(440, 110, K.plank(50, 14, 340, 78, ORANGE))


for _name, _color in {"btn_orange": ORANGE, "btn_green": GREEN, "btn_blue": BLUE, "btn_red": RED,
                      "btn_grey": "#A99E92"}.items():
    def _mk(c=_color):
        return svg_doc(520, 168, K.pill(4, 4, 512, 160, c, r=70, lip=16, sw=7), view="0 0 520 168")
    picture(f"Trelix/UI/Common/{_name}", (520, 168), units=(520, 168), note="blank button 260 x 84 (caption by text)")(_mk)


@picture("Trelix/UI/Common/btn_close", (144, 144), units=(72, 72), note="close button 72 x 72")
def btn_close():
    return svg_doc(144, 144, K.round_button(36, 34, 32, RED, sw=3) + K.icon(K.icon_close, 36, 33, 50), view="0 0 72 72")


@picture("Trelix/UI/Common/toggle_on", (240, 112), units=(120, 56),
         note="toggle 'kai' (on) 120 x 56; caption box 56 x 42 at (-18, 4), left of the knob")
def toggle_on():
    o = K.pill(2, 2, 116, 52, GREEN, r=24, lip=5, sw=3)
    o += circle(90, 25, 18, WHITE, sw=3)
    return svg_doc(240, 112, o, view="0 0 120 56")


@picture("Trelix/UI/Common/toggle_off", (240, 112), units=(120, 56),
         note="toggle 'guan' (off) 120 x 56; caption box 56 x 42 at (20, 4), right of the knob")
def toggle_off():
    o = K.pill(2, 2, 116, 52, "#B3AAA0", r=24, lip=5, sw=3)
    o += circle(30, 25, 18, WHITE, sw=3)
    return svg_doc(240, 112, o, view="0 0 120 56")


@picture("Trelix/UI/Common/cell", (400, 420), units=(200, 210), note="handbook cell 'gezi' 200 x 210")
def cell():
    o = rect(4, 8, 192, 198, 26, darker(SAND, 0.3), sw=3)
    o += rect(4, 4, 192, 196, 26, CREAM, stroke=INK, sw=3)
    o += rect(14, 14, 172, 140, 18, "#FFF9EA", stroke="#EBCB97", sw=2.5)
    return svg_doc(400, 420, o, view="0 0 200 210")


@picture("Trelix/UI/Common/cell_locked", (400, 420), units=(200, 210), note="locked cover 'mask' 200 x 210")
def cell_locked():
    o = rect(4, 4, 192, 196, 26, "#8C857D", stroke=INK, sw=3, opacity=0.92)
    o += rect(14, 14, 172, 140, 18, "#A39B92", sw=0)
    o += K.icon(K.icon_lock, 100, 82, 78)
    o += path(K.rounded_star_path(40, 40, 8, 3.5), "#C9C2B8", sw=0) + path(K.rounded_star_path(164, 124, 6, 2.6), "#C9C2B8", sw=0)
    return svg_doc(400, 420, o, view="0 0 200 210")


@picture("Trelix/UI/Common/name_plate", (340, 88), units=(170, 44), note="name plate 'mp_xz' 170 x 44")
def name_plate():
    return svg_doc(340, 88, K.plate(2, 2, 166, 40, "#FFD58A", sw=2.5), view="0 0 170 44")


@picture("Trelix/UI/Common/skin_slot", (300, 360), units=(150, 180), note="skin picker slot 150 x 180")
def skin_slot():
    o = rect(3, 7, 144, 170, 24, darker("#FFEDC2", 0.3), sw=3)
    o += rect(3, 3, 144, 168, 24, "#FFEDC2", stroke=INK, sw=3)
    o += ellipse(75, 120, 50, 14, "#F3D59C", sw=0)
    o += K.plate(15, 136, 120, 32, "#FFD58A", sw=2.5)
    return svg_doc(300, 360, o, view="0 0 150 180")


@picture("Trelix/UI/Common/check_mark", (96, 96), units=(48, 48), note="check mark 48 x 48")
def check_mark():
    return svg_doc(96, 96, K.icon(K.icon_check, 24, 24, 46), view="0 0 48 48")


@picture("Trelix/UI/Common/exclaim", (80, 80), units=(40, 40), note="wobbling '!' badge 40 x 40 (tutorial clip tanhao)")
def exclaim():
    o = circle(20, 20, 17, RED, stroke=WHITE, sw=3) + circle(20, 20, 18.5, "none", sw=1.6)
    o += ellipse(14, 12, 5, 3, WHITE, sw=0, opacity=0.35)
    o += rect(17.5, 9, 5, 14, 2.5, WHITE, sw=0) + circle(20, 28.5, 2.8, WHITE, sw=0)
    return svg_doc(80, 80, o, view="0 0 40 40")


@picture("Trelix/UI/Common/ring", (140, 140), units=(70, 70), note="target ring 70 x 70 under a guide hand (tutorial clip newzhiyin)")
def ring():
    o = circle(35, 35, 30, WHITE, stroke=WHITE, sw=0, opacity=0.28)
    o += circle(35, 35, 30, "none", stroke=WHITE, sw=5) + circle(35, 35, 18, "none", stroke=YELLOW, sw=4)
    return svg_doc(140, 140, o, view="0 0 70 70")


@picture("Trelix/UI/Common/lock", (128, 128), units=(64, 64), note="lock 64 x 64")
def lock():
    return svg_doc(128, 128, K.icon(K.icon_lock, 32, 32, 62), view="0 0 64 64")


@picture("Trelix/UI/Common/icon_video", (120, 100), units=(60, 50), note="video icon 60 x 50, for reward buttons")
def icon_video():
    return svg_doc(120, 100, K.icon(K.icon_video, 30, 25, 58), view="0 0 60 50")


@picture("Trelix/UI/Common/light_rays", (500, 500), units=(400, 400), note="light behind an unlocked pet 400 x 400")
def light_rays():
    import math
    o = [f'<defs>{radial_gradient("lr", [(0, ("#FFF6C8", 1)), (0.55, ("#FFE27A", 0.7)), (1, ("#FFE27A", 0))])}</defs>']
    rays = ""
    for i in range(12):
        a = i * math.pi / 6
        rays += path(f"M200,200 L{f(200 + 200 * math.cos(a - 0.13))},{f(200 + 200 * math.sin(a - 0.13))} "
                     f"L{f(200 + 200 * math.cos(a + 0.13))},{f(200 + 200 * math.sin(a + 0.13))} Z", "url(#lr)", sw=0)
    o.append(rays)
    o.append(circle(200, 200, 110, "url(#lr)", sw=0))
    return svg_doc(500, 500, "".join(o), view="0 0 400 400")


@picture("Trelix/UI/Common/star", (128, 128), units=(64, 64), note="star 64 x 64")
def star():
    return svg_doc(128, 128, path(K.rounded_star_path(32, 34, 29, 13), YELLOW, sw=3.5) +
                   ellipse(24, 24, 6, 4, WHITE, sw=0, opacity=0.6), view="0 0 64 64")


@picture("Trelix/UI/Common/ribbon_win", (1040, 280), units=(520, 140), note="victory ribbon 520 x 140; caption box 340 x 78 at (0, 1), on the plank")
def ribbon_win():
    o = K.plank(70, 30, 380, 90, RED)
    for x, y, s in ((90, 24, 16), (430, 24, 16), (260, 14, 20)):
        o += path(K.rounded_star_path(x, y, s, s * 0.45), YELLOW, sw=3)
    return svg_doc(1040, 280, o, view="0 0 520 140")


@picture("Trelix/UI/Common/ribbon_unlock", (1040, 280), units=(520, 140), note="unlock ribbon 520 x 140; caption box 340 x 78 at (0, 1), on the plank")
def ribbon_unlock():
    o = K.plank(70, 30, 380, 90, "#5CC45A")
    for x, y, s in ((90, 24, 16), (430, 24, 16), (260, 14, 20)):
        o += path(K.rounded_star_path(x, y, s, s * 0.45), YELLOW, sw=3)
    return svg_doc(1040, 280, o, view="0 0 520 140")


@picture("Trelix/UI/Common/rank_number", (150, 150), units=(75, 75), note="leaderboard rank disc, row part 'left'")
def rank_number():
    return svg_doc(150, 150, circle(37.5, 39, 30, darker("#8FC8F0", 0.3), sw=3) + circle(37.5, 36, 30, "#8FC8F0", sw=3) +
                   ellipse(30, 22, 12, 6, WHITE, sw=0, opacity=0.4), view="0 0 75 75")


@picture("Trelix/UI/Common/rank_bar", (700, 140), units=(350, 70), note="leaderboard row bar, row part 'right'")
def rank_bar():
    return svg_doc(700, 140, K.pill(3, 3, 344, 64, "#FFF1D2", r=24, lip=6), view="0 0 350 70")


@picture("Trelix/UI/Common/list_bg", (480, 520), units=(480, 520), note="leaderboard well 480 x 520")
def list_bg():
    return svg_doc(480, 520, rect(3, 3, 474, 514, 26, "#F7DDAE", stroke="#D9A866", sw=3))


# ==== start scene =================================================================================
for _name, _fn, _color in (("icon_share", K.icon_share, "#5CC45A"), ("icon_service", K.icon_service, "#6FB7E8"),
                           ("icon_location", K.icon_pin, "#FFC857"), ("icon_gift", K.icon_gift, "#FF7FA8"),
                           ("icon_music", K.icon_music, "#6FB7E8"), ("icon_sound", K.icon_speaker, "#FFC857"),
                           ("icon_vibrate", K.icon_vibrate, "#FF9A5A"), ("icon_cues", K.icon_cues, "#5CC45A"),
                           ("icon_motion", K.icon_snail, "#B48CE0")):
    def _mk(fn=_fn, c=_color):
        return svg_doc(200, 200, K.round_button(50, 48, 45, c, sw=3.5) + K.icon(fn, 50, 47, 62), view="0 0 100 100")
    picture(f"Trelix/UI/Start/{_name}", (200, 200), units=(100, 100), note="round icon button 100 x 100")(_mk)



# ==== main scene (HUD) ============================================================================
@picture("Trelix/UI/Main/top_bar", (750, 170), note="HUD top bar 750 x 170")
def top_bar():
    o = path("M0,0 L750,0 L750,138 Q375,172 0,138 Z", "#FFF3D6", sw=0, opacity=0.9)
    o += path("M0,138 Q375,172 750,138", "none", stroke="#E7C58E", sw=5)
    return svg_doc(750, 170, o)


@picture("Trelix/UI/Main/bottom_bar", (750, 230), note="tool shelf 750 x 230")
def bottom_bar():
    o = path("M0,40 Q375,0 750,40 L750,230 L0,230 Z", "#C98A4B", sw=0)
    o += path("M0,52 Q375,12 750,52 L750,230 L0,230 Z", "#E0A766", sw=0)
    o += path("M0,40 Q375,0 750,40", "none", stroke=INK, sw=5)
    for y in (110, 170):
        o += path(f"M0,{y} Q375,{y - 30} 750,{y}", "none", stroke="#C98A4B", sw=3, opacity=0.6)
    return svg_doc(750, 230, o)


for _name, _fn, _color in (("btn_pause", K.icon_pause, ORANGE), ("btn_restart", K.icon_restart, "#5CC45A"),
                           ("btn_rewind", K.icon_rewind, "#5A9BD0")):
    def _mk(fn=_fn, c=_color):
        return svg_doc(176, 176, K.round_button(44, 42, 40, c, sw=3.5) + K.icon(fn, 44, 41, 50), view="0 0 88 88")
    picture(f"Trelix/UI/Main/{_name}", (176, 176), units=(88, 88), note="round HUD button 88 x 88")(_mk)


for _name, _fn, _color in (("tool_flip", K.icon_flip, "#6FB7E8"), ("tool_ufo", K.icon_ufo, "#B08CF0"),
                           ("tool_shuffle", K.icon_shuffle, "#5CC45A"), ("tool_remove", K.icon_remove, "#FF7FA8")):
    def _mk(fn=_fn, c=_color):
        o = K.rounded_tile(6, 4, 128, 128, 34, c, sw=4, lip=8)
        o += K.icon(fn, 70, 60, 84)
        o += K.plate(14, 120, 112, 36, "#8A4A22", sw=3)
        return svg_doc(280, 320, o, view="0 0 140 160")
    picture(f"Trelix/UI/Main/{_name}", (280, 320), units=(140, 160),
            note="tool button 140 x 160; caption box 108 x 37 at (0, -55), on the plate")(_mk)


@picture("Trelix/UI/Main/count_badge", (96, 96), units=(48, 48), note="prop count badge 48 x 48 (number by text)")
def count_badge():
    return svg_doc(96, 96, circle(24, 24, 20, RED, stroke=WHITE, sw=4) + circle(24, 24, 22, "none", sw=2) +
                   ellipse(18, 15, 7, 4, WHITE, sw=0, opacity=0.35), view="0 0 48 48")


@picture("Trelix/UI/Main/progress_bar", (880, 150), units=(440, 75), note="phase bar track 440 x 75; the two lamps sit on it")
def progress_bar():
    o = K.pill(20, 20, 400, 40, "#8A4A22", r=20, lip=4, sw=3)
    o += rect(36, 30, 368, 16, 8, "#6A3518", sw=0)
    return svg_doc(880, 150, o, view="0 0 440 75")


@picture("Trelix/UI/Main/progress_square", (128, 128), units=(64, 64), note="unlit phase lamp 'square' 64 x 64")
def progress_square():
    return svg_doc(128, 128, circle(32, 32, 26, "#6A5A50", sw=3.5) + circle(32, 32, 18, "#8A7A70", sw=0) +
                   path(K.rounded_star_path(32, 33, 13, 6), "#A0928A", sw=0), view="0 0 64 64")


@picture("Trelix/UI/Main/progress_light", (128, 128), units=(64, 64), note="lit phase lamp 'light' 64 x 64")
def progress_light():
    o = f'<defs>{radial_gradient("gl", [(0, ("#FFF6C8", 1)), (1, ("#FFD447", 0))])}</defs>'
    o += circle(32, 32, 31, "url(#gl)", sw=0)
    o += circle(32, 32, 22, YELLOW, sw=3) + path(K.rounded_star_path(32, 33, 14, 6.5), WHITE, sw=0)
    return svg_doc(128, 128, o, view="0 0 64 64")


@picture("Trelix/UI/Main/combo_bg", (440, 200), units=(220, 100),
         note="combo display 220 x 100; caption box 63 x 42 at (-50, 2), in the star; the count at the right")
def combo_bg():
    o = path(K.rounded_star_path(60, 50, 46, 34, 10), "#FF5C7A", sw=3.5)
    o += K.pill(96, 26, 118, 52, "#FFD447", r=22, lip=5, sw=3)
    return svg_doc(440, 200, o, view="0 0 220 100")


@picture("Trelix/UI/Main/combo_glow", (440, 200), units=(220, 100), note="combo glow 'mask' 220 x 100")
def combo_glow():
    o = f'<defs>{radial_gradient("cg", [(0, ("#FFF3B0", 0.85)), (1, ("#FFD447", 0))])}</defs>'
    return svg_doc(440, 200, ellipse(110, 50, 110, 50, "url(#cg)", sw=0), view="0 0 220 100")


@picture("Trelix/UI/Main/level_badge", (336, 120), units=(168, 60), note="level badge 'levelBg' 168 x 60")
def level_badge():
    return svg_doc(336, 120, K.pill(3, 3, 162, 54, "#FFF3D6", r=24, lip=5, sw=3), view="0 0 168 60")


@picture("Trelix/UI/Main/cue_arrow", (88, 72), units=(44, 36),
         note="direction arrow on an animal's back 44 x 36, pointing up like the skins' heads")
def cue_arrow():
    # A white core in a near-black band in a white halo: the band stands out on light fur, the
    # halo keeps it apart from dark fur and spots, and no part is a hue a colour-vision deficiency
    # takes away.
    d = "M8,25 L22,11 L36,25"
    return svg_doc(88, 72, path(d, "none", stroke=WHITE, sw=16) + path(d, "none", stroke="#1E0E05", sw=11) +
                   path(d, "none", stroke=WHITE, sw=4.5), view="0 0 44 36")


@picture("Trelix/UI/Loading/bar_bg", (1080, 96), units=(540, 48), note="loading bar track 540 x 48")
def bar_bg():
    return svg_doc(1080, 96, rect(3, 3, 534, 42, 21, "#8A4A22", sw=3) + rect(9, 9, 522, 30, 15, "#6A3518", sw=0),
                   view="0 0 540 48")


@picture("Trelix/UI/Loading/bar_fill", (1044, 60), units=(522, 30), note="loading bar fill 522 x 30 (filled horizontally)")
def bar_fill():
    g = linear_gradient("bf", [(0, "#FFE27A"), (1, "#FF9A2E")])
    return svg_doc(1044, 60, rect(0, 0, 522, 30, 15, "url(#bf)", sw=0) + rect(12, 5, 498, 8, 4, WHITE, sw=0, opacity=0.45),
                   view="0 0 522 30", defs=g)


@picture("Trelix/UI/Loading/runner", (200, 200), units=(100, 100), note="the pig that runs along the loading bar")
def runner():
    sp = A.BY_KEY["zhu"]
    return svg_doc(200, 200, group(A.portrait(sp, uid="run"), "translate(50,52) scale(0.7)"), view="0 0 100 100")


# ==== start scene: its buttons and popups ======================================================
# The start screen's own buttons: tall badges for the bottom row (the handbook's "图鉴" badge
# above is their model), round buttons with a name plate for the top corners.
for _name, _fn, _color in (("btn_region", K.icon_pin, "#6FB7E8"), ("btn_skin", lambda: K.icon_shirt(WHITE), "#FF7FA8"),
                           ("btn_share", K.icon_share, "#5CC45A")):
    def _mk(fn=_fn, c=_color):
        return svg_doc(210, 264, icon_badge(210, 264, fn, c))
    picture(f"Trelix/UI/Start/{_name}", (210, 264), units=(105, 132),
            note="start screen badge 105 x 132; caption box 96 x 24 at (0, -49.5), on the plate")(_mk)


def round_badge(fn, color):
    """A round button over a plate for its name, in a 110 x 130 box."""
    o = K.round_button(55, 48, 44, color, sw=3.5) + K.icon(fn, 55, 47, 60)
    return o + K.plate(9, 94, 92, 32, "#8A4A22", sw=3)


for _name, _fn, _color in (("top_service", K.icon_service, "#6FB7E8"), ("top_limit", K.icon_gift, "#FF7FA8"),
                           ("top_setting", K.icon_gear, ORANGE)):
    def _mk(fn=_fn, c=_color):
        return svg_doc(220, 260, round_badge(fn, c), view="0 0 110 130")
    picture(f"Trelix/UI/Start/{_name}", (220, 260), units=(110, 130),
            note="start screen corner button 110 x 130; caption box 88 x 32 at (0, -43), on the plate")(_mk)


@picture("Trelix/UI/Start/level_plate", (640, 160), units=(320, 80), note="the level plate over the start button 320 x 80")
def level_plate():
    o = K.pill(4, 6, 312, 70, "#FFF3D6", r=30, lip=8, sw=4)
    for x in (40, 280):
        o += path(K.rounded_star_path(x, 38, 17, 7.5), YELLOW, sw=3)
    return svg_doc(640, 160, o, view="0 0 320 80")


@picture("Trelix/UI/Start/region_map", (720, 480), units=(360, 240), note="region popup picture 360 x 240")
def region_map():
    land = ("M40,120 Q30,70 80,54 Q120,26 170,44 Q214,20 262,40 Q318,46 326,96 Q344,140 306,170 "
            "Q290,212 232,206 Q190,226 150,206 Q96,214 70,186 Q30,168 40,120 Z")
    o = path(land, "#A8DC78", sw=5)
    o += path("M60,124 Q58,84 96,72 Q130,50 168,62 Q210,42 254,58 Q300,66 306,104", "none", stroke="#C9EBA6", sw=10,
              opacity=0.8)
    o += path("M120,60 Q150,120 128,200 M200,48 Q220,120 200,212 M60,140 Q180,120 320,130", "none",
              stroke="#7CC257", sw=3, stroke_dasharray="8 8")
    pins = ((96, 112, RED, 30), (186, 90, ORANGE, 36), (262, 128, "#5A9BD0", 30), (170, 166, GREEN, 26))
    for x, y, c, s in pins:
        o += ellipse(x, y + s * 0.55, s * 0.4, s * 0.14, INK, sw=0, opacity=0.2)
        o += group(path("M50,86 Q24,56 24,40 A26,26 0 0 1 76,40 Q76,56 50,86 Z", c, sw=5) +
                   circle(50, 40, 10, WHITE, sw=4), f"translate({f(x - s / 2)},{f(y - s * 0.9)}) scale({f(s / 100 * 1.2)})")
    o += path(K.rounded_star_path(186, 52, 14, 6), YELLOW, sw=3)
    return svg_doc(720, 480, o, view="0 0 360 240")


@picture("Trelix/UI/Start/limit_gift", (480, 440), units=(240, 220), note="limited-time popup picture 240 x 220")
def limit_gift():
    import math
    o = [f'<defs>{radial_gradient("lg", [(0, ("#FFF6C8", 1)), (1, ("#FFE27A", 0))])}</defs>']
    o.append(circle(120, 112, 104, "url(#lg)", sw=0))
    o.append(group(K.icon_gift(), "translate(30,26) scale(1.5)"))
    # a little clock leaning on the box: the offer is for a while only
    o.append(circle(186, 156, 34, WHITE, sw=5) + circle(186, 156, 26, "#FFF3D6", stroke="#E7C58E", sw=2))
    for i in range(12):
        a = i * math.pi / 6
        o.append(circle(186 + 21 * math.cos(a), 156 + 21 * math.sin(a), 1.8, INK_SOFT, sw=0))
    o.append(path("M186,156 L186,138 M186,156 L198,162", "none", stroke=INK, sw=4.5))
    o.append(K.sparkle(40, 40, 12, YELLOW) + K.sparkle(210, 60, 9, WHITE) + K.sparkle(28, 150, 8, WHITE))
    return svg_doc(480, 440, "".join(o), view="0 0 240 220")

# ==== skins and pets ==============================================================================
SKIN_VIEW = (106.0, 156.2)  # units around the animal, in the 76 x 112 aspect of the animal node


def skin_svg(sp):
    w, h = SKIN_VIEW
    return svg_doc(228, 336, A.compose_topdown(sp, facing_up=True), view=f"{-w / 2} {-h / 2} {w} {h}")


for _i, _sp in enumerate(A.SPECIES, start=1):
    picture(f"Trelix/Skins/{_i}", (228, 336), units=SKIN_VIEW,
            note=f"{_sp.name}, from above, head at the top: the board turns it to face down")(lambda sp=_sp: skin_svg(sp))


def pet_svg(i):
    from pets import PETS
    p = PETS[i - 1]
    sp = A.BY_KEY[p["species"]]
    scale = p.get("scale", 0.92)
    dy = p.get("dy", 6)
    body = ellipse(0, 56 * scale + dy, 40 * scale, 7 * scale, "#5A2A12", sw=0, opacity=0.13)
    body += group(A.portrait(sp, p.get("accessory"), uid=f"pet{i}"), f"translate(0,{dy}) scale({scale})")
    return svg_doc(300, 250, body, view="-75 -62.5 150 125")


for _i in range(1, 26):
    picture(f"Trelix/Pets/{_i}", (300, 250), units=(150, 125), note="pet portrait 150 x 125")(lambda i=_i: pet_svg(i))


def main(only=None):
    for res, pw, ph, fn, uw, uh, note, q in PICTURES:
        if only and not any(o in res for o in only):
            continue
        svg = fn()
        render(svg, res + ".svg", res + ".png", pw, ph, quantize=q)
    # the table for the contact sheet and the README
    listing = [{"path": res, "px": [pw, ph], "units": [uw, uh], "note": note}
               for res, pw, ph, fn, uw, uh, note, q in PICTURES]
    with open(os.path.join(ART, "pictures.json"), "w", encoding="utf-8") as fh:
        json.dump(listing, fh, ensure_ascii=False, indent=1)


if __name__ == "__main__":
    main(sys.argv[1:] or None)
