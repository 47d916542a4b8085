"""Builds Trelix/Fonts/NotoSansSC.otf: the subset of Noto Sans CJK SC (Debian's fonts-noto-cjk) that
carries every character the game can show, and the font's licence beside it.

The characters are those of the game's code (game/), its scenes (resources/Scenes/), its data
(every .json under resources/Trelix/), the list art/font/extra-chars.txt, printable ASCII, the
full-width forms and the common Chinese punctuation. Run it again whenever a text with a new
character is added; the content tests fail until then."""
import glob
import os
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from common import ROOT, RES, ART  # noqa: E402

SOURCE = "/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc"
FACE = 2  # Noto Sans CJK SC in the collection
COPYRIGHT_FILE = "/usr/share/doc/fonts-noto-cjk/copyright"
OUT = os.path.join(RES, "Trelix", "Fonts", "NotoSansSC.otf")
LICENCE = os.path.join(RES, "Trelix", "Fonts", "OFL.txt")

PUNCTUATION = "，。！？、；：“”‘’（）《》〈〉【】「」『』〔〕…—～·　％＃＠＆＋－＝×÷￥"


def shipped_text_files():
    files = []
    for pattern in ("game/**/*.cpp", "game/**/*.h", "resources/Scenes/**/*.json", "resources/Trelix/**/*.json"):
        files += glob.glob(os.path.join(ROOT, pattern), recursive=True)
    return sorted(files)


def characters():
    chars = set(chr(c) for c in range(0x20, 0x7F))
    chars |= set(chr(c) for c in range(0xFF01, 0xFF5F))  # full-width forms
    chars |= set(PUNCTUATION)
    for path in shipped_text_files():
        with open(path, encoding="utf-8") as fh:
            chars |= set(c for c in fh.read() if ord(c) > 0x7F)
    with open(os.path.join(ART, "font", "extra-chars.txt"), encoding="utf-8") as fh:
        for line in fh:
            if not line.startswith("#"):
                chars |= set(c for c in line if ord(c) > 0x7F and not c.isspace())
    return chars


def licence_text():
    """The SIL Open Font License as Debian ships it for this font, with the font's own copyright."""
    from fontTools.ttLib import TTCollection
    face = TTCollection(SOURCE).fonts[FACE]
    notice = face["name"].getDebugName(0) or ""
    with open(COPYRIGHT_FILE, encoding="utf-8") as fh:
        raw = fh.read().split("\n")
    lines = []
    for i, line in enumerate(raw):
        # the licence stanza is the "License: SIL-1.1" line that is followed by the indented text
        if line.strip() == "License: SIL-1.1" and i + 1 < len(raw) and raw[i + 1].startswith(" "):
            for body in raw[i + 1:]:
                if not body.startswith(" "):
                    break
                body = body[1:]
                lines.append("" if body == "." else body)
            break
    if not lines:
        raise SystemExit("font: the SIL Open Font License text was not found in " + COPYRIGHT_FILE)
    head = [
        "Trelix/Fonts/NotoSansSC.otf is a subset of Noto Sans CJK SC (Regular), made by art/gen/font.py",
        "from Debian's fonts-noto-cjk package. It is licensed under the SIL Open Font License 1.1 below.",
        "",
        notice,
        "",
    ]
    return "\n".join(head + lines).rstrip() + "\n"


def main():
    chars = characters()
    os.makedirs(os.path.dirname(OUT), exist_ok=True)
    with tempfile.NamedTemporaryFile("w", suffix=".txt", delete=False, encoding="utf-8") as tmp:
        tmp.write("".join(sorted(chars)))
        text_file = tmp.name
    try:
        subprocess.run([sys.executable, "-m", "fontTools.subset", SOURCE, f"--font-number={FACE}",
                        f"--text-file={text_file}", f"--output-file={OUT}",
                        "--name-IDs=*", "--name-legacy", "--name-languages=*",
                        "--layout-features=kern",  # the text renderer maps characters through the cmap only
                        "--no-hinting", "--desubroutinize", "--notdef-outline"], check=True)
    finally:
        os.remove(text_file)
    with open(LICENCE, "w", encoding="utf-8") as fh:
        fh.write(licence_text())
    from fontTools.ttLib import TTFont
    font = TTFont(OUT)
    covered = set(font.getBestCmap())
    missing = sorted(c for c in chars if ord(c) not in covered and not c.isspace() or
                     (c == " " and ord(c) not in covered))
    size = os.path.getsize(OUT)
    print(f"font: {len(covered)} characters, {size / 1024:.0f} KB -> {os.path.relpath(OUT, ROOT)}")
    if missing:
        print("font: not in Noto Sans CJK SC: " + " ".join(f"U+{ord(c):04X}" for c in missing))


if __name__ == "__main__":
    main()
