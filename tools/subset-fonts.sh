#!/usr/bin/env bash
# Makes the window's own fonts in assets/fonts/ from Debian's Liberation and DejaVu fonts.
#
#   Vesk Sans          Regular, Bold    from Liberation Sans 2 (fonts-liberation2)
#   Vesk Serif         Bold Italic      from Liberation Serif 2 (fonts-liberation2)
#   Vesk Heavy         Bold             from DejaVu Sans Bold (fonts-dejavu-core)
#
# Each is cut to the characters the window can show (Latin-1, Latin Extended-A and the
# Windows-1252 extras; anything else a user types comes from the machine's fonts) and given a
# family name of its own, so that the machine's copies of the originals can never stand
# in for ours, and as the fonts' licences ask of modified versions. Outlines, advances,
# kerning and hinting are kept as they are: the window draws exactly as with the whole
# fonts. After writing, the script checks that this holds glyph by glyph.
#
# One exception: five marks of Vesk Sans Bold, the sign's 11-pixel writing, are drawn
# again for that size (see redraw_marks below), and the letters that carry them take
# them at their own height.
#
# For maintainers; the build uses the committed output. Run it again when Debian's
# source fonts change, and commit the new files.
#   usage: tools/subset-fonts.sh [OUT_DIR]        (default: assets/fonts)
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
out=${1:-$root/assets/fonts}
liberation=/usr/share/fonts/truetype/liberation2
dejavu=/usr/share/fonts/truetype/dejavu
# Debian's Python, whatever a python3 of a private installation says first on the PATH.
python=/usr/bin/python3

packages=(python3-fonttools fonts-liberation2 fonts-dejavu-core)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  if [ "$(id -u)" -eq 0 ]; then
    DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
  else
    echo "Needed Debian packages are missing: ${missing[*]}" >&2
    echo "Install them with: sudo apt-get install ${missing[*]}" >&2
    exit 1
  fi
fi

# Latin-1 (the font's own entries below U+0100, control characters included where it maps
# them), Latin Extended-A (the letters of the other European languages that write in
# Latin: Ł, ő, č, ğ, ş...) and the 27 characters Windows-1252 adds in 0x80-0x9F.
unicodes='U+0000-017F'
unicodes+=',U+20AC,U+201A,U+0192,U+201E,U+2026,U+2020,U+2021,U+02C6,U+2030,U+0160,U+2039,U+0152,U+017D'
unicodes+=',U+2018,U+2019,U+201C,U+201D,U+2022,U+2013,U+2014,U+02DC,U+2122,U+0161,U+203A,U+0153,U+017E,U+0178'
# FreeType's light hinting (the desktop's usual setting) fits ª ¹ ² ³ º to zones it measures
# on other superscript letters of the font (ᴱ ᴴ ᴼ ᵀ ᵇ ᵉ ᵒ ʰ ʳ ⁰ ⁵ ⁷ ...); without them these
# five would come out a pixel off, so they stay in the font too.
unicodes+=',U+02B0,U+02B2,U+02B3,U+02B8,U+02E2,U+02E3,U+1D31,U+1D34,U+1D38,U+1D3C,U+1D40,U+1D41,U+1D47'
unicodes+=',U+1D48,U+1D49,U+1D4D,U+1D4F,U+1D52,U+1D56,U+1D9C,U+1DA0,U+1DBB,U+2070,U+2071,U+2075,U+2077'

tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

# source file, output file, family, PostScript family name, marks drawn again (yes/no)
fonts=(
  "$liberation/LiberationSans-Regular.ttf|VeskSans-Regular.ttf|Vesk Sans|VeskSans|no"
  "$liberation/LiberationSans-Bold.ttf|VeskSans-Bold.ttf|Vesk Sans|VeskSans|yes"
  "$liberation/LiberationSerif-BoldItalic.ttf|VeskSerif-BoldItalic.ttf|Vesk Serif|VeskSerif|no"
  "$dejavu/DejaVuSans-Bold.ttf|VeskHeavy-Bold.ttf|Vesk Heavy|VeskHeavy|no"
)

mkdir -p "$out"
for entry in "${fonts[@]}"; do
  IFS='|' read -r source file family psfamily redraw <<<"$entry"
  # Hinting, every layout feature, the old kern table, all names (the licence and
  # trademark entries among them) and the .notdef outline are kept; the font's own
  # bounds and average width are not recomputed, so its metrics stay those of the
  # original. FFTM, FontForge's build stamp, goes: the subsetter cannot cut it.
  "$python" -m fontTools.subset "$source" --output-file="$tmp/$file" \
    --unicodes="$unicodes" --layout-features='*' --legacy-kern \
    --name-IDs='*' --name-languages='*' --notdef-outline --drop-tables+=FFTM

  "$python" - "$source" "$tmp/$file" "$out/$file" "$family" "$psfamily" "$redraw" <<'EOF'
import sys
from fontTools.pens.ttGlyphPen import TTGlyphPen
from fontTools.ttLib import TTFont

source_path, subset_path, out_path, family, psfamily, redraw = sys.argv[1:]


def redraw_marks(font):
    """The marks of the sign's writing (11 pixels, bold) that its pixels lose, drawn again.

    The sign keeps a pixel where the smoothed writing covers 96/255 of it, and glyphs
    land a quarter pixel apart from each other; light hinting snaps only heights. At
    their original size the two dots of the dieresis run together, the ring has no hole
    and the circumflex and the tilde fall apart into stray pixels or a flat bar, at one
    quarter or another. Drawn again as blocks of whole pixel rows, every dot and stroke
    at least 0.9 pixel wide and every gap between them at least 1.3 (so that some pixel
    of it is always clear), they keep their shape at each quarter. Returns the names of
    the glyphs drawn again, each centred where the original was."""
    cmap, glyf = font.getBestCmap(), font["glyf"]
    px = font["head"].unitsPerEm / 11

    def mark_of(letter, base):
        marks = [c.glyphName for c in glyf[cmap[ord(letter)]].components if c.glyphName != cmap[ord(base)]]
        assert len(marks) == 1, letter
        return marks[0]

    # (left, right, bottom, top) in pixels from the mark's centre and from the baseline.
    # The line shows ten pixel rows above the baseline; small letters are six high, so a
    # small letter's mark takes rows 7 to 9 with a clear row below it, a capital's (eight
    # high) rows 8 to 10. The ring takes the three rows above 7: over an A its lowest row
    # is the A's apex.
    designs = {
        mark_of("ä", "a"): [(-1.85, -0.75, 7, 8), (0.75, 1.85, 7, 8)],
        mark_of("â", "a"): [(-0.8, 0.8, 8, 9), (-1.8, -0.7, 7, 8), (0.7, 1.8, 7, 8)],
        mark_of("Â", "A"): [(-0.8, 0.8, 9, 10), (-1.8, -0.7, 8, 9), (0.7, 1.8, 8, 9)],
        mark_of("ã", "a"): [(-2.4, -1.4, 7, 8), (0.0, 1.6, 7, 8), (-1.6, 0.1, 8, 9), (1.4, 2.4, 8, 9)],
        mark_of("å", "a"): [(-1.6, 1.6, 9, 10), (-1.6, -0.7, 8, 9), (0.7, 1.6, 8, 9), (-1.6, 1.6, 7, 8)],
    }
    hmtx = font["hmtx"]
    for name, blocks in designs.items():
        glyph = glyf[name]
        centre = (glyph.xMin + glyph.xMax) / 2
        pen = TTGlyphPen(None)
        for left, right, bottom, top in blocks:
            x0, x1 = round(centre + left * px), round(centre + right * px)
            y0, y1 = round(bottom * px), round(top * px)
            pen.moveTo((x0, y0))
            pen.lineTo((x0, y1))
            pen.lineTo((x1, y1))
            pen.lineTo((x1, y0))
            pen.closePath()
        glyf[name] = pen.glyph()
        glyf[name].recalcBounds(glyf)
        hmtx[name] = (hmtx[name][0], glyf[name].xMin)
    # The letters that carry them, with their bounds (and the left side bearing that
    # equals the left bound, which places the outline) made anew.
    for name in glyf.keys():
        glyph = glyf[name]
        if glyph.isComposite() and any(c.glyphName in designs for c in glyph.components):
            for component in glyph.components:
                if component.glyphName in designs:
                    component.y = 0
            assert hmtx[name][1] == glyph.xMin, name
            glyph.recalcBounds(glyf)
            hmtx[name] = (hmtx[name][0], glyph.xMin)
    return set(designs)

# Bounds are not recomputed on saving: the font-wide ones stay the original's.
font = TTFont(subset_path, recalcTimestamp=False, recalcBBoxes=False)
names = font["name"]
style = names.getDebugName(2)  # Regular, Bold, Bold Italic
full = family if style == "Regular" else f"{family} {style}"
version = names.getDebugName(5)
renamed = {
    1: family,
    3: f"{full}; {version}; subset for Vesk-Mivalys2",
    4: full,
    6: f"{psfamily}-{style.replace(' ', '')}",
    16: family,
}
description = ("A subset (Latin-1, Latin Extended-A and Windows-1252 characters) of a free font, renamed for the "
               "Vesk-Mivalys2 window; outlines, metrics and hinting unchanged"
               + (" but for five marks drawn again for 11 pixels." if redraw == "yes" else "."))
for record in names.names:
    if record.nameID in renamed:
        record.string = renamed[record.nameID]
    elif record.nameID == 10:
        record.string = description + " " + record.toUnicode()
present = {r.nameID for r in names.names}
if 10 not in present:
    names.setName(description, 10, 3, 1, 0x409)
redrawn = redraw_marks(font) if redraw == "yes" else set()

# No name a user or a font matcher sees may keep the original's: the licences reserve
# them, and a machine's copy of the original must never match our family.
reserved = ("Liberation", "DejaVu", "Bitstream", "Vera", "Arev", "Arimo", "Tinos")
for record in names.names:
    if record.nameID in (1, 3, 4, 6, 16, 17, 18, 21):
        text = record.toUnicode()
        assert not any(word in text for word in reserved), (record.nameID, text)
font.save(out_path)

# The check: every kept character is drawn as by the original.
original, subset = TTFont(source_path), TTFont(out_path)
ocmap, scmap = original.getBestCmap(), subset.getBestCmap()
oglyf, sglyf = original["glyf"], subset["glyf"]

def outline(glyf, name):
    glyph = glyf[name]
    coords, ends, flags = glyph.getCoordinates(glyf)
    program = glyph.program.getBytecode() if hasattr(glyph, "program") else b""
    parts = []
    if glyph.isComposite():
        for c in glyph.components:
            parts.append((outline(glyf, c.glyphName), c.flags, getattr(c, "x", None),
                          getattr(c, "y", None), getattr(c, "transform", None)))
    return list(coords), list(ends), bytes(flags), program, parts

def components(glyf, name):
    return [(c.glyphName, c.x) for c in glyf[name].components] if glyf[name].isComposite() else None

for cp, name in scmap.items():
    assert ocmap.get(cp) is not None, f"U+{cp:04X} is not in the original"
    oname = ocmap[cp]
    uses = {c[0] for c in components(sglyf, name) or []}
    if name in redrawn:
        pass
    elif uses & redrawn:
        # Its letter and the places of its parts are the original's, its mark at its own height.
        assert len(components(oglyf, oname)) == len(components(sglyf, name)), f"U+{cp:04X}: parts differ"
        for (oc, ox), (sc, sx) in zip(components(oglyf, oname), components(sglyf, name)):
            assert ox == sx and (sc in redrawn or outline(oglyf, oc) == outline(sglyf, sc)), f"U+{cp:04X}: part differs"
        assert all(c.y == 0 for c in sglyf[name].components if c.glyphName in redrawn), f"U+{cp:04X}: mark moved"
    else:
        assert outline(oglyf, oname) == outline(sglyf, name), f"U+{cp:04X}: outline or hinting differs"
    assert original["hmtx"][oname][0] == subset["hmtx"][name][0], f"U+{cp:04X}: advance differs"
    assert name in redrawn or uses & redrawn or original["hmtx"][oname] == subset["hmtx"][name], \
        f"U+{cp:04X}: bearing differs"
for tag in ("fpgm", "prep", "cvt ", "gasp"):
    assert original[tag].compile(original) == subset[tag].compile(subset), f"{tag} differs"
for tag, fields in {
    "head": ("unitsPerEm", "xMin", "yMin", "xMax", "yMax", "macStyle", "flags", "lowestRecPPEM"),
    "hhea": ("ascent", "descent", "lineGap", "advanceWidthMax", "caretSlopeRise", "caretSlopeRun"),
    "OS/2": ("usWeightClass", "usWidthClass", "fsSelection", "xAvgCharWidth", "sTypoAscender",
             "sTypoDescender", "sTypoLineGap", "usWinAscent", "usWinDescent", "sxHeight",
             "sCapHeight", "yStrikeoutSize", "yStrikeoutPosition"),
    "maxp": ("maxZones", "maxTwilightPoints", "maxStorage", "maxFunctionDefs",
             "maxInstructionDefs", "maxStackElements"),
    "post": ("italicAngle", "underlinePosition", "underlineThickness", "isFixedPitch"),
}.items():
    for field in fields:
        assert getattr(original[tag], field, None) == getattr(subset[tag], field, None), f"{tag}.{field} differs"
print(f"{out_path}: {full}, {len(scmap)} characters, {len(subset.getGlyphOrder())} glyphs"
      + (f", {len(redrawn)} marks drawn again" if redrawn else ""))
EOF
done
