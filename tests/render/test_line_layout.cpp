// A line of the sign draws each character whole in one font, and stays in our font's
// rows on the board whatever fonts its characters need. This machine has the fonts that
// scripts/install-deps.sh installs (Debian's Noto fonts with CJK and colour emoji).
#include "render/Clusters.h"
#include "render/FontSession.h"
#include "render/Fonts.h"
#include "render/LineLayout.h"
#include "render/LineWriting.h"
#include "render/SignRenderer.h"
#include "sign/BmpReader.h"
#include "sign/FaceTable.h"
#include "sign/SignPanel.h"

#include <QFontMetricsF>
#include <QImage>
#include <QPainter>
#include <QString>
#include <gtest/gtest.h>

#include <set>
#include <vector>

namespace {

constexpr QSize LineSize(125, 13);

// The writing's ink: every pixel that a drawing in black covers enough.
std::vector<bool> inkOf(const QImage& writing)
{
    std::vector<bool> ink;
    for (int y = 0; y < writing.height(); ++y)
        for (int x = 0; x < writing.width(); ++x)
            ink.push_back(qAlpha(writing.pixel(x, y)) >= render::InkCoverage);
    return ink;
}

// `text` drawn alone with a plain QPainter in `font`, its baseline `rise` rows below the
// line's: the ink in the line's picture, and whether any was left outside its rows.
struct Alone {
    std::vector<bool> ink;
    bool spills = false;
};

Alone drawnAlone(const QString& text, const QFont& font, qreal left, int rise, const QRect& rows)
{
    const int margin = LineSize.height();
    QImage tall(LineSize.width(), LineSize.height() + 2 * margin, QImage::Format_ARGB32_Premultiplied);
    tall.fill(Qt::transparent);
    {
        QPainter painter(&tall);
        painter.setFont(font);
        painter.setPen(Qt::black);
        const qreal baseline = QFontMetricsF(render::writingFont(true)).ascent();
        painter.drawText(QPointF(left, margin + baseline + rise), text);
    }
    Alone alone;
    for (int y = 0; y < tall.height(); ++y)
        for (int x = 0; x < tall.width(); ++x) {
            const bool ink = qAlpha(tall.pixel(x, y)) >= render::InkCoverage;
            const int row = y - margin;
            if (row >= 0 && row < LineSize.height())
                alone.ink.push_back(ink && row >= rows.top() && row <= rows.bottom());
            else if (ink)
                alone.spills = true;
            if (ink && (row < rows.top() || row > rows.bottom()))
                alone.spills = true;
        }
    return alone;
}

// How many pixels are ink in one and not in the other.
int differing(const std::vector<bool>& a, const std::vector<bool>& b)
{
    int count = 0;
    for (std::size_t i = 0; i < a.size() && i < b.size(); ++i)
        count += a[i] != b[i];
    return count + int(std::max(a.size(), b.size()) - std::min(a.size(), b.size()));
}

QImage writingOf(const QString& text, const render::FontsInUse& fonts)
{
    return render::lineWriting({text, Qt::AlignHCenter}, render::writingFont(true), sign::clBlack, LineSize, fonts);
}

// The runs of a line: its clusters grouped while one font draws them.
struct FontRun {
    QString text;
    QFont font;
    qreal left;
    int rise;
};

std::vector<FontRun> runsOf(const render::LineLayout& line)
{
    std::vector<FontRun> runs;
    const render::PlacedCluster* previous = nullptr;
    for (const render::PlacedCluster& c : line.clusters()) {
        const QString text = line.text().mid(c.from, c.length);
        if (previous && previous->font == c.font && previous->rise == c.rise) {
            runs.back().text += text;
            runs.back().left = std::min(runs.back().left, c.left);
        } else {
            runs.push_back({text, c.font, c.left, c.rise});
        }
        previous = &c;
    }
    return runs;
}

struct Cluster {
    const char* what;
    const char* text;
    bool ours;  // drawn by our font, in its composed form
};

const Cluster Clusters[] = {
    {"A and a combining ring", "A\u030A", true},
    {"o and a combining dieresis", "o\u0308", true},
    {"u and a combining dieresis", "u\u0308", true},
    {"e and a combining acute", "e\u0301", true},
    {"q and a combining tilde, with no composed form", "q\u0303", false},
    {"a Latin letter with two marks", "a\u0323\u0302", false},
    {"a Cyrillic letter and a combining acute", "\u0438\u0301", false},
    {"a Cyrillic letter and a combining breve", "\u0418\u0306", false},
    {"a Greek letter and a combining acute", "\u03B1\u0301", false},
    {"a Greek letter and a combining circumflex", "\u03C9\u0342", false},
    {"a Devanagari conjunct", "\u0915\u094D\u0937", false},
    {"a flag", "\U0001F1EB\U0001F1F7", false},
    {"a family joined by zero-width joiners", "\U0001F468\u200D\U0001F469\u200D\U0001F467\u200D\U0001F466", false},
    {"a skin tone", "\U0001F44D\U0001F3FD", false},
    {"a keycap", "1\uFE0F\u20E3", false},
};

// Lines that mix scripts, emoji and our fonts.
const char* const MixedLines[] = {
    "\U0001F44D\U0001F3FD \U0001F468\u200D\U0001F469\u200D\U0001F467\u200D\U0001F466 \u4F60\u597D",
    "\u0434\u0440\u0443\u0433 \u03BB\u03CC\u03B3\u03BF\u03C2 \u03B3\u03B7",
    "\u0419\u0401 \u0440\u0443 Salut",
    "ok \U0001F600 \u03A9mega \u65E5\u672C",
    "\u0928\u092E\u0938\u094D\u0924\u0947 \u0915\u0941 \U0001F1EB\U0001F1F7",
    "\u0645\u0631\u062D\u0628\u0627 Gy \u0E2A\u0E27\u0E31\u0E2A\u0E14\u0E35",
    "\u01FA q\u0303 \u1EAD \u00C5",
};

sign::SignState signWith(int face, int line, const QString& text)
{
    sign::SignChoice choice;
    choice.layout = sign::findFace(face)->layout;
    choice.face = sign::readFaceFile(sign::faceFileIn(VESK_SOURCE_DIR "/Faces", face));
    choice.lines[std::size_t(line)] = text.toStdU16String();
    return sign::signFor(std::move(choice));
}

} // namespace

TEST(LineLayout, ClustersStayWholeAfterIndicText)
{
    // Qt 6.4's own segmentation breaks between every UTF-16 unit once it met Indic text.
    const QString devanagari = QString::fromUtf8("\u0915\u0941 ");
    for (const Cluster& c : Clusters) {
        SCOPED_TRACE(c.what);
        const QString cluster = QString::fromUtf8(c.text);
        for (const QString& before : {QString(), devanagari, QStringLiteral("ok ")}) {
            const std::vector<render::ClusterSpan> spans = render::graphemeClusters(before + cluster);
            ASSERT_FALSE(spans.empty());
            // A conjunct may be two clusters; each of the others is one.
            if (cluster.size() != 3 || cluster[0].script() != QChar::Script_Devanagari) {
                EXPECT_EQ(spans.back().from, before.size());
                EXPECT_EQ(spans.back().length, cluster.size());
            }
        }
    }
    // Two flags side by side are two clusters, a third indicator one more.
    const QString flags = QString::fromUtf8("\U0001F1EB\U0001F1F7\U0001F1E9\U0001F1EA\U0001F1EE");
    for (const QString& before : {QString(), devanagari}) {
        std::vector<qsizetype> lengths;
        for (const render::ClusterSpan& span : render::graphemeClusters(before + flags))
            if (span.from >= before.size())
                lengths.push_back(span.length);
        EXPECT_EQ(lengths, (std::vector<qsizetype>{4, 4, 2}));
    }
}

TEST(LineLayout, EachClusterIsDrawnWholeByOneFont)
{
    for (const Cluster& c : Clusters) {
        SCOPED_TRACE(c.what);
        const QString text = QString::fromUtf8(c.text);
        render::coverText(text, render::writingFont(true));
        const render::FontsInUse fonts;
        QImage picture(LineSize, QImage::Format_ARGB32_Premultiplied);
        QPainter painter(&picture);
        painter.setFont(render::writingFont(true));
        const render::LineLayout line({text, Qt::AlignHCenter}, painter.font(), LineSize, fonts);

        // One font for all of it (a conjunct may be two clusters to Qt, shaped as one).
        ASSERT_FALSE(line.clusters().empty());
        std::set<QString> families;
        for (const render::PlacedCluster& placed : line.clusters())
            families.insert(placed.font.family());
        EXPECT_EQ(families.size(), 1u);
        const render::PlacedCluster& first = line.clusters().front();
        EXPECT_EQ(first.ours, c.ours);
        if (c.ours) {
            EXPECT_EQ(line.text(), text.normalized(QString::NormalizationForm_C));
        }

        // Its ink lies within its advance...
        const qreal left = first.left;
        const qreal right = line.clusters().back().right;
        const QImage writing = writingOf(text, fonts);
        const std::vector<bool> ink = inkOf(writing);
        int inked = 0;
        for (int y = 0; y < LineSize.height(); ++y)
            for (int x = 0; x < LineSize.width(); ++x)
                if (ink[std::size_t(y * LineSize.width() + x)]) {
                    ++inked;
                    EXPECT_GE(x, std::floor(left) - 1) << "ink left of its advance at " << x << "," << y;
                    EXPECT_LE(x, std::ceil(right)) << "ink right of its advance at " << x << "," << y;
                }
        EXPECT_GT(inked, 4);
        // ...and is what its font draws of it alone, whole, where the line puts it.
        const Alone alone = drawnAlone(line.text(), first.font, left, first.rise, line.rows());
        EXPECT_FALSE(alone.spills) << "cut at the line's rows";
        EXPECT_EQ(differing(ink, alone.ink), 0);
    }
}

TEST(LineLayout, MixedLinesKeepOurRowsAndEachFontsWritingWhole)
{
    for (const char* mixed : MixedLines) {
        const QString text = QString::fromUtf8(mixed);
        SCOPED_TRACE(text.toStdString());
        render::coverText(text, render::writingFont(true));
        const render::FontsInUse fonts;
        QImage picture(LineSize, QImage::Format_ARGB32_Premultiplied);
        QPainter painter(&picture);
        painter.setFont(render::writingFont(true));
        const render::LineLayout line({text, Qt::AlignHCenter}, painter.font(), LineSize, fonts);
        EXPECT_EQ(line.rows(), QRect(0, 0, LineSize.width(), 12));

        // The line is its runs, each drawn alone by its font, whole, in the line's rows;
        // ours on our baseline.
        std::vector<bool> runs(std::size_t(LineSize.width() * LineSize.height()), false);
        for (const FontRun& run : runsOf(line)) {
            SCOPED_TRACE(run.text.toStdString());
            const Alone alone = drawnAlone(run.text, run.font, run.left, run.rise, line.rows());
            EXPECT_FALSE(alone.spills) << "cut at the line's rows";
            if (run.font.family() == QStringLiteral("Vesk Sans")) {
                EXPECT_EQ(run.rise, 0);
            }
            for (std::size_t i = 0; i < runs.size(); ++i)
                runs[i] = runs[i] || alone.ink[i];
        }
        EXPECT_EQ(differing(inkOf(writingOf(text, fonts)), runs), 0);
    }
}

TEST(LineLayout, MixedLinesInkNothingOnOrBelowTheBoardsFrame)
{
    // On each line of each layout, against the same sign without it: what the line
    // changes lies inside the board's frame.
    for (const char* mixed : MixedLines) {
        const QString text = QString::fromUtf8(mixed);
        SCOPED_TRACE(text.toStdString());
        for (int face : {5, 22}) {
            const sign::SignState blank = signWith(face, 0, {});
            const int lines = blank.ThirdLineShown ? 3 : 2;
            const sign::Bitmap without = render::renderSignPanel(blank);
            for (int i = 0; i < lines; ++i) {
                SCOPED_TRACE(testing::Message() << "face " << face << ", line " << i + 1);
                const sign::Bitmap with = render::renderSignPanel(signWith(face, i, text));
                const int frameBottom = sign::BoardTop + blank.BoardHeight - 1;
                int changed = 0;
                for (int y = 0; y < with.height; ++y)
                    for (int x = 0; x < with.width; ++x)
                        if (with.at(x, y) != without.at(x, y)) {
                            ++changed;
                            EXPECT_TRUE(x > sign::ShapeLeft && x < sign::ShapeLeft + sign::ShapeWidth - 1
                                        && y > sign::BoardTop && y < frameBottom)
                                << "ink at " << x << "," << y << ", the board's frame is at rows " << sign::BoardTop
                                << " and " << frameBottom;
                        }
                EXPECT_GT(changed, 20);
            }
        }
    }
}
