#pragma once
#include <QRawFont>
#include <QString>

#include <vector>

// What a reader sees as one character: a letter with its marks, an emoji sequence (a flag,
// a skin tone, a family joined by zero-width joiners), a syllable of the scripts that
// write them as one. A font draws such a cluster right only when it holds all of it: a
// mark taken from another font than its letter is placed for that font's letters.
namespace render {

struct ClusterSpan {
    qsizetype from;
    qsizetype length;
};

// The grapheme clusters of `text`, in order.
std::vector<ClusterSpan> graphemeClusters(const QString& text);

// The characters of `text` that a font must hold to draw it: all but those drawn as
// nothing (variation selectors, joiners, controls and other format characters).
std::vector<char32_t> glyphCharacters(const QString& text);

// Whether `font` holds every one of `characters`.
bool holdsAll(const QRawFont& font, const std::vector<char32_t>& characters);

// The cluster in Unicode's composed form (NFC): a letter and its marks as the one
// precomposed character where there is one.
QString composed(const QString& cluster);

} // namespace render
