#include "render/Clusters.h"

#include <QTextBoundaryFinder>

#include <algorithm>

namespace render {

namespace {

bool wantsAGlyph(char32_t c)
{
    if ((c >= 0xFE00 && c <= 0xFE0F) || (c >= 0xE0100 && c <= 0xE01EF))  // variation selectors
        return false;
    switch (QChar::category(c)) {
    case QChar::Other_Control:
    case QChar::Other_Format:
    case QChar::Other_Surrogate:
    case QChar::Other_NotAssigned:
    case QChar::Separator_Line:
    case QChar::Separator_Paragraph:
        return false;
    default:
        return true;
    }
}

bool regionalIndicator(char32_t c) { return c >= 0x1F1E6 && c <= 0x1F1FF; }

// Whether `next` goes with the cluster that `previous` ends: a mark, a joiner, a variation
// selector, a skin tone or a tag goes with what comes before it, a pictograph with the
// zero-width joiner before it, and a regional indicator with an unpaired one (a flag is
// two of them).
bool joins(char32_t previous, char32_t next, int indicatorsBefore)
{
    if (regionalIndicator(next))
        return regionalIndicator(previous) && indicatorsBefore % 2 == 1;
    if (previous == 0x200D)
        return QChar::category(next) == QChar::Symbol_Other;
    switch (QChar::category(next)) {
    case QChar::Mark_NonSpacing:
    case QChar::Mark_SpacingCombining:
    case QChar::Mark_Enclosing:
        return true;
    default:
        return next == 0x200C || next == 0x200D || (next >= 0xFE00 && next <= 0xFE0F)
            || (next >= 0xE0100 && next <= 0xE01EF) || (next >= 0x1F3FB && next <= 0x1F3FF)
            || (next >= 0xE0020 && next <= 0xE007F);
    }
}

char32_t codePointAt(const QString& text, qsizetype at)
{
    if (QChar::isHighSurrogate(text[at].unicode()) && at + 1 < text.size() && text[at + 1].isLowSurrogate())
        return QChar::surrogateToUcs4(text[at], text[at + 1]);
    return text[at].unicode();
}

char32_t codePointBefore(const QString& text, qsizetype at)
{
    if (text[at - 1].isLowSurrogate() && at >= 2 && text[at - 2].isHighSurrogate())
        return QChar::surrogateToUcs4(text[at - 2], text[at - 1]);
    return text[at - 1].unicode();
}

} // namespace

std::vector<ClusterSpan> graphemeClusters(const QString& text)
{
    // Qt's segmentation, with the rules that matter here applied again on its boundaries:
    // once it has met Indic text (Qt 6.4), it breaks between every UTF-16 unit, even
    // inside a surrogate pair.
    std::vector<ClusterSpan> clusters;
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    int indicators = 0;  // regional indicators at the end of the last cluster
    for (qsizetype from = 0, to; (to = finder.toNextBoundary()) != -1; from = to) {
        if (to <= from)
            continue;
        const bool splitsAPair = from > 0 && text[from].isLowSurrogate() && text[from - 1].isHighSurrogate();
        const bool joined = !clusters.empty()
                            && (splitsAPair || joins(codePointBefore(text, from), codePointAt(text, from), indicators));
        if (joined)
            clusters.back().length = to - clusters.back().from;
        else
            clusters.push_back({from, to - from});
        if (!joined)
            indicators = 0;
        for (qsizetype i = from; i < to; ++i) {
            if (text[i].isLowSurrogate())
                continue;
            indicators = regionalIndicator(codePointAt(text, i)) ? indicators + 1 : 0;
        }
    }
    return clusters;
}

std::vector<char32_t> glyphCharacters(const QString& text)
{
    std::vector<char32_t> characters;
    for (char32_t c : text.toUcs4())
        if (wantsAGlyph(c) && std::find(characters.begin(), characters.end(), c) == characters.end())
            characters.push_back(c);
    return characters;
}

bool holdsAll(const QRawFont& font, const std::vector<char32_t>& characters)
{
    return std::all_of(characters.begin(), characters.end(), [&font](char32_t c) { return font.supportsCharacter(c); });
}

QString composed(const QString& cluster) { return cluster.normalized(QString::NormalizationForm_C); }

} // namespace render
