#include "render/LineLayout.h"

#include "render/Clusters.h"

#include <QFontMetrics>
#include <QGlyphRun>
#include <QImage>
#include <QPainter>
#include <QRawFont>
#include <QTextOption>

#include <algorithm>
#include <cmath>
#include <map>

namespace render {

namespace {

// The smallest size a font of the machine is drawn at to fit the line: below it no
// script stays legible, and what still does not fit is cut at the line's rows.
constexpr int SmallestPixels = 6;

// Wide enough that a single line never wraps (Qt's own text drawing takes the same).
constexpr qreal UnwrappedWidth = 0x01000000;

struct Shown {
    QString text;
    std::vector<qsizetype> underlined;
};

// The text as Qt's text drawing shows it on a single line: an ampersand underlines the
// next character and two draw one, a line break is a space, and so is a tab where the
// line does not expand tabs.
Shown shownText(const QString& typed, bool expandsTabs)
{
    Shown shown;
    for (qsizetype i = 0; i < typed.size(); ++i) {
        QChar c = typed[i];
        if (c == u'&') {
            if (++i == typed.size())
                break;
            c = typed[i];
            if (c != u'&')
                shown.underlined.push_back(shown.text.size());
        }
        if (c == u'\r' || c == u'\n' || (c == u'\t' && !expandsTabs))
            c = u' ';
        shown.text += c;
    }
    return shown;
}

bool placedAsAWhole(const LabelText& label)
{
    return (label.layoutFlags() & Qt::AlignLeft) && !(label.alignment & Qt::AlignLeft);
}

} // namespace

LineLayout::LineLayout(const LabelText& label, const QFont& font, QSize size, const FontsInUse& fonts)
    : font_(font), size_(size), label_(label)
{
    const QFontMetrics metrics(font);
    rows_ = QRect(0, 0, size.width(), std::min(size.height(), metrics.ascent() + metrics.descent()));

    // Qt expands tabs only in left-aligned text; LabelText lays a tabbed line out so.
    const bool expandsTabs = label.layoutFlags() & Qt::AlignLeft;
    const Shown shown = shownText(label.text, expandsTabs);
    if (shown.text.isEmpty())
        return;
    if (expandsTabs && shown.text.contains(u'\t'))
        tabStops_ = qRound(QFontMetricsF(font).horizontalAdvance(u'x') * 8);

    const QRawFont ours = QRawFont::fromFont(font);
    for (const ClusterSpan& span : graphemeClusters(shown.text)) {
        const ClusterDrawing drawn = fonts.drawing(shown.text.mid(span.from, span.length), ours);
        PlacedCluster cluster{text_.size(), drawn.text.size(), font, drawn.family.isEmpty(), 0, 0, 0};
        if (!cluster.ours)
            cluster.font.setFamilies({drawn.family});
        text_ += drawn.text;
        clusters_.push_back(cluster);
        const auto underlined = std::find_if(shown.underlined.begin(), shown.underlined.end(), [&](qsizetype at) {
            return at >= span.from && at < span.from + span.length;
        });
        if (underlined != shown.underlined.end()) {
            QTextLayout::FormatRange range;
            range.start = int(cluster.from);
            range.length = int(cluster.length);
            range.format.setFontUnderline(true);
            underlines_.append(range);
        }
    }
    fitMachineFonts();
}

LineLayout::~LineLayout() = default;

void LineLayout::layOut()
{
    layout_ = std::make_unique<QTextLayout>(text_, font_);
    layout_->setCacheEnabled(true);
    // The window writes left to right whatever the desktop's language (it takes no
    // -reverse); right-to-left scripts run right to left inside that.
    QTextOption option;
    option.setTextDirection(Qt::LeftToRight);
    option.setAlignment(Qt::AlignLeft);
    if (tabStops_ > 0)
        option.setTabStopDistance(tabStops_);
    layout_->setTextOption(option);

    // One range for each run of clusters drawn by the same font of the machine, so that
    // a word is shaped as a whole (Arabic letters join, Devanagari conjuncts form).
    QList<QTextLayout::FormatRange> formats = underlines_;
    for (std::size_t i = 0, end = 0; i < clusters_.size(); i = end) {
        end = i + 1;
        if (clusters_[i].ours)
            continue;
        while (end < clusters_.size() && !clusters_[end].ours && clusters_[end].font == clusters_[i].font)
            ++end;
        QTextLayout::FormatRange range;
        range.start = int(clusters_[i].from);
        range.length = int(clusters_[end - 1].from + clusters_[end - 1].length - clusters_[i].from);
        range.format.setFontFamilies(clusters_[i].font.families());
        range.format.setProperty(QTextFormat::FontPixelSize, clusters_[i].font.pixelSize());
        formats.append(range);
    }
    layout_->setFormats(formats);

    layout_->beginLayout();
    for (QTextLine line = layout_->createLine(); line.isValid(); line = layout_->createLine()) {
        // A line separator the user typed starts a line below the picture, as it does
        // in a label: only the first line shows.
        line.setLineWidth(UnwrappedWidth);
        line.setPosition(QPointF(0, 0));
    }
    layout_->endLayout();
    place();
}

void LineLayout::place()
{
    const QTextLine line = layout_->lineAt(0);
    qreal left = 0;
    if (placedAsAWhole(label_)) {
        // Tabs expanded as in a left-aligned line, then the whole placed as aligned.
        qreal width = 0;
        for (int i = 0; i < layout_->lineCount(); ++i)
            width = std::max(width, layout_->lineAt(i).naturalTextWidth());
        left = (label_.alignment & Qt::AlignRight) ? size_.width() - width : (size_.width() - width) / 2;
    } else if (label_.alignment & Qt::AlignRight) {
        left = size_.width() - line.horizontalAdvance();
    } else if (label_.alignment & Qt::AlignHCenter) {
        left = (size_.width() - line.horizontalAdvance()) / 2;
    }
    // The line's baseline is our font's, however tall the fonts of its other characters.
    origin_ = QPointF(left, QFontMetricsF(font_).ascent() - line.ascent());

    // Each cluster's advance, and the columns of its glyphs' advances and ink, from its
    // glyphs (a ligature of several clusters belongs to each of them).
    const int end = line.textStart() + line.textLength();
    columns_.assign(clusters_.size(), {});
    for (std::size_t i = 0; i < clusters_.size(); ++i) {
        PlacedCluster& cluster = clusters_[i];
        cluster.left = cluster.right = left + line.cursorToX(int(std::min<qsizetype>(cluster.from, end)));
        if (cluster.from >= end)
            continue;
        qreal inkLeft = cluster.left;
        qreal inkRight = cluster.right;
        bool first = true;
        for (const QGlyphRun& run : line.glyphRuns(int(cluster.from), int(cluster.length))) {
            const QList<quint32> glyphs = run.glyphIndexes();
            const QList<QPointF> positions = run.positions();
            const QList<QPointF> advances = run.rawFont().advancesForGlyphIndexes(glyphs);
            for (qsizetype g = 0; g < glyphs.size(); ++g) {
                const qreal x = left + positions[g].x();
                const QRectF ink = run.rawFont().boundingRect(glyphs[g]);
                if (first) {
                    cluster.left = inkLeft = x;
                    cluster.right = inkRight = x + advances[g].x();
                    first = false;
                }
                cluster.left = std::min(cluster.left, x);
                cluster.right = std::max(cluster.right, x + advances[g].x());
                inkLeft = std::min({inkLeft, cluster.left, x + ink.left()});
                inkRight = std::max({inkRight, cluster.right, x + ink.right()});
            }
        }
        const int from = int(std::floor(inkLeft));
        columns_[i] = QRect(from, 0, int(std::ceil(inkRight)) - from, size_.height());
    }
}

// The rows the writing of `family` inks on the line's baseline, in the picture's rows;
// null when it inks none inside the picture's width.
QRect LineLayout::inkRows(const QString& family) const
{
    // Room above and below the picture for writing that leaves it.
    const int margin = size_.height();
    QImage ink(size_.width(), size_.height() + 2 * margin, QImage::Format_ARGB32_Premultiplied);
    ink.fill(Qt::transparent);
    {
        QPainter painter(&ink);
        painter.setPen(Qt::black);
        const QTextLine line = layout_->lineAt(0);
        for (const PlacedCluster& cluster : clusters_) {
            if (cluster.ours || cluster.font.family() != family)
                continue;
            for (QGlyphRun run : line.glyphRuns(int(cluster.from), int(cluster.length))) {
                run.setUnderline(false);
                run.setOverline(false);
                run.setStrikeOut(false);
                painter.drawGlyphRun(origin_ + QPointF(0, margin), run);
            }
        }
    }
    int top = -1;
    int bottom = -1;
    for (int y = 0; y < ink.height(); ++y) {
        const auto* row = reinterpret_cast<const QRgb*>(ink.constScanLine(y));
        if (std::any_of(row, row + ink.width(), [](QRgb p) { return qAlpha(p) >= InkCoverage; })) {
            if (top < 0)
                top = y;
            bottom = y;
        }
    }
    if (top < 0)
        return {};
    return QRect(0, top - margin, size_.width(), bottom - top + 1);
}

void LineLayout::fitMachineFonts()
{
    struct Fit {
        QString family;
        int pixels;
        bool settled;
    };
    std::vector<Fit> fits;
    for (const PlacedCluster& cluster : clusters_) {
        const QString family = cluster.font.family();
        if (!cluster.ours && std::none_of(fits.begin(), fits.end(), [&](const Fit& f) { return f.family == family; }))
            fits.push_back({family, cluster.font.pixelSize(), false});
    }
    const auto setFont = [this](const Fit& fit, int rise) {
        for (PlacedCluster& cluster : clusters_)
            if (!cluster.ours && cluster.font.family() == fit.family) {
                cluster.font.setPixelSize(fit.pixels);
                cluster.rise = rise;
            }
    };
    // Each font measured on the line's baseline: made smaller while it is taller than
    // the rows, then moved as little as brings it into them (still too tall at the
    // smallest size, its top shows).
    for (bool smaller = true; smaller;) {
        layOut();
        smaller = false;
        for (Fit& fit : fits) {
            if (fit.settled)
                continue;
            const QRect ink = inkRows(fit.family);
            if (ink.height() > rows_.height() && fit.pixels > SmallestPixels) {
                --fit.pixels;
                setFont(fit, 0);
                smaller = true;
                continue;
            }
            int rise = 0;
            if (!ink.isNull() && ink.top() < rows_.top())
                rise = rows_.top() - ink.top();
            else if (!ink.isNull() && ink.bottom() > rows_.bottom())
                rise = rows_.bottom() - ink.bottom();
            setFont(fit, rise);
            fit.settled = true;
        }
    }

    // One drawing of the line for each rise, each cut to the columns of the clusters it
    // moves (their advances and ink); all cut to the line's rows.
    QRegion moved;
    std::map<int, QRegion> risen;
    for (std::size_t i = 0; i < clusters_.size(); ++i)
        if (clusters_[i].rise != 0)
            risen[clusters_[i].rise] += columns_[i];
    for (const auto& [rise, region] : risen) {
        moved += region;
        passes_.push_back({rise, region & QRegion(rows_)});
    }
    passes_.insert(passes_.begin(), Pass{0, QRegion(rows_) - moved});
}

void LineLayout::draw(QPainter& painter) const
{
    if (!layout_)
        return;
    const QTextLine line = layout_->lineAt(0);
    for (const Pass& pass : passes_) {
        painter.save();
        painter.setClipRegion(pass.region);
        line.draw(&painter, origin_ + QPointF(0, pass.rise));
        painter.restore();
    }
}

} // namespace render
