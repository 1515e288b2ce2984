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

# source file, output file, family, PostScript family name
fonts=(
  "$liberation/LiberationSans-Regular.ttf|VeskSans-Regular.ttf|Vesk Sans|VeskSans"
  "$liberation/LiberationSans-Bold.ttf|VeskSans-Bold.ttf|Vesk Sans|VeskSans"
  "$liberation/LiberationSerif-BoldItalic.ttf|VeskSerif-BoldItalic.ttf|Vesk Serif|VeskSerif"
  "$dejavu/DejaVuSans-Bold.ttf|VeskHeavy-Bold.ttf|Vesk Heavy|VeskHeavy"
)

mkdir -p "$out"
for entry in "${fonts[@]}"; do
  IFS='|' read -r source file family psfamily <<<"$entry"
  # Hinting, every layout feature, the old kern table, all names (the licence and
  # trademark entries among them) and the .notdef outline are kept; the font's own
  # bounds and average width are not recomputed, so its metrics stay those of the
  # original. FFTM, FontForge's build stamp, goes: the subsetter cannot cut it.
  "$python" -m fontTools.subset "$source" --output-file="$tmp/$file" \
    --unicodes="$unicodes" --layout-features='*' --legacy-kern \
    --name-IDs='*' --name-languages='*' --notdef-outline --drop-tables+=FFTM

  "$python" - "$source" "$tmp/$file" "$out/$file" "$family" "$psfamily" <<'EOF'
import sys
from fontTools.ttLib import TTFont

source_path, subset_path, out_path, family, psfamily = sys.argv[1:]
font = TTFont(subset_path, recalcTimestamp=False)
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
               "Vesk-Mivalys2 window; outlines, metrics and hinting unchanged.")
for record in names.names:
    if record.nameID in renamed:
        record.string = renamed[record.nameID]
    elif record.nameID == 10:
        record.string = description + " " + record.toUnicode()
present = {r.nameID for r in names.names}
if 10 not in present:
    names.setName(description, 10, 3, 1, 0x409)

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

for cp, name in scmap.items():
    assert ocmap.get(cp) is not None, f"U+{cp:04X} is not in the original"
    oname = ocmap[cp]
    assert outline(oglyf, oname) == outline(sglyf, name), f"U+{cp:04X}: outline or hinting differs"
    assert original["hmtx"][oname] == subset["hmtx"][name], f"U+{cp:04X}: advance differs"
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
print(f"{out_path}: {full}, {len(scmap)} characters, {len(subset.getGlyphOrder())} glyphs")
EOF
done
