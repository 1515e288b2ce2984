#include "render/SignRenderer.h"

#include "render/FontSession.h"
#include "render/Fonts.h"
#include "render/LineWriting.h"
#include "sign/SignPanel.h"
#include "sign/TransparentDraw.h"

#include <QImage>
#include <QPainter>

#include <algorithm>

namespace render {

namespace {

using sign::Bitmap;
using sign::Pixel;
using sign::Rect;

// A part of the panel being drawn: its pixels, and where it lies in the panel.
struct PanelPart {
    Bitmap pixels;
    Rect area;

    // Fills a rectangle given in panel pixels, cut at the part's edges.
    void fill(const Rect& r, Pixel colour)
    {
        const int x0 = std::max(r.left, area.left) - area.left;
        const int x1 = std::min(r.left + r.width, area.left + area.width) - area.left;
        const int y0 = std::max(r.top, area.top) - area.top;
        const int y1 = std::min(r.top + r.height, area.top + area.height) - area.top;
        for (int y = y0; y < y1; ++y)
            std::fill(&pixels.at(x0, y), &pixels.at(x0, y) + std::max(0, x1 - x0), colour);
    }

    // A shape: its outermost ring in the pen colour, the inside in the brush colour.
    void shape(const Rect& r, sign::TColor pen, sign::TColor brush)
    {
        fill(r, sign::toPixel(pen));
        if (r.width > 2 && r.height > 2)
            fill(Rect{r.left + 1, r.top + 1, r.width - 2, r.height - 2}, sign::toPixel(brush));
    }

    // Every opaque pixel of `picture` (all or nothing, as the writing is) at `at`.
    void overlay(const QImage& picture, int left, int top)
    {
        for (int y = 0; y < picture.height(); ++y) {
            const int py = top + y - area.top;
            if (py < 0 || py >= area.height)
                continue;
            const auto* line = reinterpret_cast<const QRgb*>(picture.constScanLine(y));
            for (int x = 0; x < picture.width(); ++x) {
                const int px = left + x - area.left;
                if (px >= 0 && px < area.width && qAlpha(line[x]) == 255)
                    pixels.at(px, py) = line[x];
            }
        }
    }
};

Bitmap renderPanelPart(const sign::SignState& sign, const Rect& area)
{
    PanelPart part{Bitmap(area.width, area.height, sign::toPixel(sign::clBtnFace)), area};
    const Rect panel{0, 0, sign::SignPanelRect.width, sign::SignPanelRect.height};

    // The panel's raised edge; the shadow's corners go over the highlight's.
    part.fill(Rect{0, 0, panel.width, 1}, sign::BevelHighlightPixel);
    part.fill(Rect{0, 0, 1, panel.height}, sign::BevelHighlightPixel);
    part.fill(Rect{0, panel.height - 1, panel.width, 1}, sign::BevelShadowPixel);
    part.fill(Rect{panel.width - 1, 0, 1, panel.height}, sign::BevelShadowPixel);

    part.shape(Rect{sign::ShapeLeft, sign::BoardTop, sign::ShapeWidth, sign.BoardHeight}, sign.BoardPenColor,
               sign.BoardColor);
    part.shape(Rect{sign::ShapeLeft, sign.BackgroundTop, sign::ShapeWidth, sign.BackgroundHeight},
               sign.BackgroundPenColor, sign.BackgroundColor);

    const sign::Offset at = sign::centredIn(sign::FaceAreaRect.width, sign::FaceAreaRect.height,
                                            sign.FacePicture.width, sign.FacePicture.height);
    const Rect faceArea{sign::FaceAreaRect.left - area.left, sign::FaceAreaRect.top - area.top,
                        sign::FaceAreaRect.width, sign::FaceAreaRect.height};
    sign::drawTransparent(part.pixels, sign.FacePicture, faceArea.left + at.x, faceArea.top + at.y, faceArea);

    // The lines, in the order the window paints them; a hidden third line keeps its
    // text but draws nothing.
    const int lines = sign.ThirdLineShown ? 3 : 2;
    std::array<QString, 3> texts;
    for (int i = 0; i < lines; ++i) {
        texts[i] = QString::fromStdU16String(sign.LineTexts[i]);
        coverText(texts[i], writingFont(true));
    }
    const FontsInUse fonts;
    const QFont font = writingFont(true);
    for (int i = 0; i < lines; ++i) {
        if (texts[i].isEmpty())
            continue;
        const Rect& r = sign::LineRects[i];
        const QImage writing =
            lineWriting({texts[i], Qt::AlignHCenter, false}, font, sign.LineColors[i], QSize(r.width, r.height), fonts);
        part.overlay(writing, r.left, r.top);
    }
    return std::move(part.pixels);
}

} // namespace

Bitmap renderSignPanel(const sign::SignState& sign)
{
    return renderPanelPart(sign, Rect{0, 0, sign::SignPanelRect.width, sign::SignPanelRect.height});
}

Bitmap renderSign(const sign::SignState& sign)
{
    return sign::snapshotFromSignArea(renderPanelPart(sign, sign::SnapshotInPanel));
}

} // namespace render
