/*
 * Draws the stick, arms, eyes, mouths and cheeks that the face functions combine. The stick and
 * arms go through Figure's part layer: calling them clears any part not yet committed, and each
 * commit adds an ink rim. Eyes, mouths and cheeks paint straight on the image they are given, so
 * they must come after the commit of the head they sit on, or that head would cover them.
 */
#include "FaceParts.h"

namespace artgen {

void woodStick(Figure& f, int x, int yEnd)
{
    QImage& p = f.part();
    fillRect(p, x, f.top(), x + 2, yEnd, Wood);
    // Repaints column x before the commit, so one rim encloses both wood tones.
    fillRect(p, x, f.top(), x, yEnd, WoodLight);
    f.commit();
}

void arm(Figure& f, QPoint shoulder, QPoint hand, QRgb sleeve, QRgb skin, int width, int handSize)
{
    QImage& a = f.part();
    line(a, shoulder.x(), shoulder.y(), hand.x(), hand.y(), sleeve, width);
    f.commit();
    QImage& h = f.part();
    // Splits the hand around its centre pixel so that it measures exactly handSize: 7 gives 3 and
    // 3, while 8 gives 4 and 3, the extra pixel going left and up.
    const int r0 = handSize / 2, r1 = handSize - r0 - 1;
    fillEllipse(h, hand.x() - r0, hand.y() - r0, hand.x() + r1, hand.y() + r1, skin);
    f.commit();
}

void eyes(QImage& fig, int lx, int rx, int y, Eyes style, QRgb iris, int size)
{
    for (int cx : {lx, rx}) {
        // When lx equals rx, both passes count as left and paint the same pixels, which gives a
        // face a single eye.
        const bool left = cx == lx;
        switch (style) {
        case Eyes::Big: {
            // Size 10 gives w = 8 and h = 10; at cx = 54 the white spans columns 50 to 57 and the
            // left iris 53 to 57.
            const int w = size * 4 / 5, h = size;
            const int x0 = cx - w / 2, y0 = y - h / 2;
            fillEllipse(fig, x0 - 1, y0 - 1, x0 + w, y0 + h, Ink);
            fillEllipse(fig, x0, y0, x0 + w - 1, y0 + h - 1, EyeWhite);
            // Irises look a little inward and down.
            const int ix = left ? cx - w / 4 + 1 : cx - w / 4;
            fillEllipse(fig, ix, y - h / 4, ix + w / 2, y + h / 2 - 1, iris);
            fillEllipse(fig, ix + 1, y - h / 4 + 2, ix + w / 2 - 1, y + h / 2 - 2, Pupil);
            dot(fig, ix + 1, y - h / 4 + 1, White);
            dot(fig, ix + 2, y - h / 4 + 1, White);
            break;
        }
        case Eyes::Round:
            fillEllipse(fig, cx - size / 2, y - size / 2, cx + size / 2, y + size / 2, Pupil);
            fillRect(fig, cx - size / 2 + 1, y - size / 2 + 1, cx - size / 2 + 2, y - size / 2 + 2, White);
            break;
        case Eyes::Dots:
            fillRect(fig, cx - 1, y - 2, cx + 1, y + 2, Pupil);
            dot(fig, cx - 1, y - 2, White);
            break;
        case Eyes::Happy:
            ellipseRim(fig, cx - 4, y - 2, cx + 4, y + 6, Pupil, -1);
            ellipseRim(fig, cx - 3, y - 1, cx + 3, y + 6, Pupil, -1);
            break;
        case Eyes::Sleepy:
            fillRect(fig, cx - 4, y, cx + 4, y + 1, Pupil);
            ellipseRim(fig, cx - 4, y - 3, cx + 4, y + 5, Pupil, 1);
            fillRect(fig, cx - 3, y + 2, cx + 3, y + 2, Pupil);
            break;
        }
    }
}

void mouth(QImage& fig, int cx, int y, int w, Mouth style)
{
    // An even width has its spare column on the left: cx = 63 with w = 10 gives 58 to 67.
    const int x0 = cx - w / 2, x1 = x0 + w - 1;
    switch (style) {
    case Mouth::Smile:
        ellipseRim(fig, x0, y - w / 3, x1, y + w / 3, Ink, 1);
        break;
    case Mouth::Grin:
        // The lower half of an ellipse: a wide laugh with a row of teeth.
        fillEllipseRows(fig, x0, y - w / 3, x1, y + w / 3, Ink, y, y + w);
        fillEllipseRows(fig, x0 + 1, y - w / 3 + 1, x1 - 1, y + w / 3 - 1, MouthRed, y + 1, y + w);
        fillRect(fig, x0 + 2, y + 1, x1 - 2, y + 2, White);
        break;
    case Mouth::Open:
    case Mouth::Tongue: {
        const int h = w * 2 / 3;
        fillEllipse(fig, x0, y, x1, y + h, Ink);
        fillEllipse(fig, x0 + 1, y + 1, x1 - 1, y + h - 1, MouthRed);
        if (style == Mouth::Tongue)
            fillEllipse(fig, cx - w / 4, y + h / 2, cx + w / 4, y + h - 1, Tongue);
        else
            fillRect(fig, x0 + 2, y + 1, x1 - 2, y + 1, White);
        break;
    }
    case Mouth::Small:
        ellipseRim(fig, x0, y - 2, x1, y + 2, Ink, 1);
        break;
    case Mouth::Flat:
        fillRect(fig, x0, y, x1, y, Ink);
        break;
    case Mouth::Ooh:
        fillEllipse(fig, cx - w / 2, y, cx + w / 2, y + w, Ink);
        fillEllipse(fig, cx - w / 2 + 1, y + 1, cx + w / 2 - 1, y + w - 1, MouthRed);
        break;
    }
}

void cheeks(QImage& fig, int lx, int rx, int y, QRgb c)
{
    fillEllipse(fig, lx - 3, y - 1, lx + 3, y + 1, c);
    fillEllipse(fig, rx - 3, y - 1, rx + 3, y + 1, c);
}

} // namespace artgen
