#pragma once
#include <cstdint>
#include <optional>
#include <string_view>

// Colours as the window stores them: explicit colours are 0x00BBGGRR; values with
// the top bit set name a system colour that is resolved when drawing.
namespace sign {

using TColor = std::uint32_t;

inline constexpr TColor clBlack = 0x00000000;
inline constexpr TColor clWhite = 0x00FFFFFF;
inline constexpr TColor clNavy = 0x00800000;
inline constexpr TColor clGreen = 0x00008000;
inline constexpr TColor clWindowText = 0x80000008;
inline constexpr TColor clBtnFace = 0x8000000F;

// The window's own background colour, RGB (82, 104, 118).
inline constexpr TColor WindowColor = 7759954;

// A pixel as the bitmaps hold it: 0xAARRGGBB (the layout of QImage::Format_ARGB32).
using Pixel = std::uint32_t;

inline constexpr Pixel rgb(int r, int g, int b)
{
    return 0xFF000000u | (Pixel(r) << 16) | (Pixel(g) << 8) | Pixel(b);
}
inline constexpr int red(Pixel p) { return int((p >> 16) & 0xFF); }
inline constexpr int green(Pixel p) { return int((p >> 8) & 0xFF); }
inline constexpr int blue(Pixel p) { return int(p & 0xFF); }

// The system colours are fixed by the program so that the window looks the same everywhere.
inline constexpr Pixel BtnFacePixel = rgb(240, 240, 240);
inline constexpr Pixel WindowTextPixel = rgb(0, 0, 0);
// The one-pixel bevels of raised panels and buttons: highlight on the top and left
// edges, shadow on the bottom and right ones (the other way round when pressed).
inline constexpr Pixel BevelHighlightPixel = rgb(255, 255, 255);
inline constexpr Pixel BevelShadowPixel = rgb(160, 160, 160);

// Turns a stored colour into an opaque pixel, resolving the two system colours in use.
inline constexpr Pixel toPixel(TColor c)
{
    if (c == clBtnFace)
        return BtnFacePixel;
    if (c == clWindowText)
        return WindowTextPixel;
    return rgb(int(c & 0xFF), int((c >> 8) & 0xFF), int((c >> 16) & 0xFF));
}

// An explicit colour from red, green and blue, as a colour dialog returns it.
inline constexpr TColor fromRgb(int r, int g, int b)
{
    return TColor(r) | (TColor(g) << 8) | (TColor(b) << 16);
}

// The value of a hexadecimal digit of either case; -1 for any other character.
inline constexpr int hexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// An explicit colour written RRGGBB, six hexadecimal digits of either case, as the
// command line, batch files and sign addresses give it (each after its own prefix);
// nothing for any other text.
inline constexpr std::optional<TColor> colourFromHex(std::string_view text)
{
    if (text.size() != 6)
        return std::nullopt;
    int byte[3] = {};
    for (std::size_t i = 0; i < 6; ++i) {
        const int digit = hexDigit(text[i]);
        if (digit < 0)
            return std::nullopt;
        byte[i / 2] = byte[i / 2] * 16 + digit;
    }
    return fromRgb(byte[0], byte[1], byte[2]);
}

} // namespace sign
