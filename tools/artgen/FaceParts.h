#pragma once
// Parts that many faces share: the wooden stick, arms with hands, eyes, mouths.
#include "FaceKit.h"

namespace artgen {

constexpr QRgb rgb(int r, int g, int b)
{
    return 0xff000000u | static_cast<QRgb>(r) << 16 | static_cast<QRgb>(g) << 8 | static_cast<QRgb>(b);
}

constexpr QRgb Wood = rgb(156, 98, 46);
constexpr QRgb WoodLight = rgb(204, 146, 82);
constexpr QRgb EyeWhite = rgb(250, 250, 244);
constexpr QRgb Pupil = rgb(20, 14, 24);
constexpr QRgb MouthRed = rgb(150, 30, 44);
constexpr QRgb Tongue = rgb(240, 110, 120);
constexpr QRgb Blush = rgb(246, 140, 150);

// A wooden stick, three pixels wide from column x, lit on its left edge.
void woodStick(Figure& f, int x, int yEnd);

// An outlined arm from the shoulder to the hand, `width` thick, ending in a round
// hand of the given size; the hand is drawn over what lies below (the stick).
void arm(Figure& f, QPoint shoulder, QPoint hand, QRgb sleeve, QRgb skin, int width = 5, int handSize = 7);

enum class Eyes { Big, Dots, Happy, Sleepy, Round };
// Two eyes centred at (lx, y) and (rx, y); `size` is the height of a big eye.
void eyes(QImage& fig, int lx, int rx, int y, Eyes style, QRgb iris = rgb(60, 120, 200), int size = 10);

enum class Mouth { Smile, Grin, Open, Small, Flat, Ooh, Tongue };
// A mouth centred on column cx, its top on row y, `w` wide.
void mouth(QImage& fig, int cx, int y, int w, Mouth style);

void cheeks(QImage& fig, int lx, int rx, int y, QRgb c = Blush);

} // namespace artgen
