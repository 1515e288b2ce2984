/*
 * Hands the fonts built into the program to Qt and makes the fonts that name them. A font made
 * here carries only a family name and settings, so registration must come before text is drawn
 * with it. The character test reads a fixed range and list, not the fonts.
 */
#include "render/Fonts.h"

#include <QFontDatabase>
#include <QResource>

#include <algorithm>
#include <iterator>

// Outside the namespace because Q_INIT_RESOURCE declares a global function, which would not link
// from inside render.
static void initFontResources()
{
    Q_INIT_RESOURCE(fonts);
}

namespace render {

void registerOwnFonts()
{
    initFontResources();
    for (const char* file : {":/fonts/VeskSans-Regular.ttf", ":/fonts/VeskSans-Bold.ttf",
                             ":/fonts/VeskSerif-BoldItalic.ttf", ":/fonts/VeskHeavy-Bold.ttf"})
    {
        // Stored uncompressed, so the font engine reads them in place, without a copy.
        const QResource font(QString::fromLatin1(file));
        // These bytes are borrowed, so they must outlive the registered font; data compiled into
        // the program does.
        if (font.compressionAlgorithm() == QResource::NoCompression)
            QFontDatabase::addApplicationFontFromData(
                QByteArray::fromRawData(reinterpret_cast<const char*>(font.data()), int(font.size())));
        else
            QFontDatabase::addApplicationFont(QString::fromLatin1(file));
    }
}

QFont pixelFont(const char* family, int pixels, bool bold, bool italic)
{
    QFont font(QString::fromLatin1(family));
    font.setPixelSize(pixels);
    font.setBold(bold);
    font.setItalic(italic);
    font.setStyleHint(QFont::AnyStyle, QFont::PreferMatch);
    font.setHintingPreference(QFont::PreferVerticalHinting);
    return font;
}

QFont writingFont(bool bold) { return pixelFont(VeskSans, 11, bold); }

bool ownFontsHold(std::u16string_view text)
{
    // What Windows-1252 puts in 0x80-0x9F and Latin Extended-A lacks.
    static constexpr char16_t Extras[] = {u'\u20AC', u'\u201A', u'\u0192', u'\u201E', u'\u2026', u'\u2020', u'\u2021',
                                          u'\u02C6', u'\u2030', u'\u2039', u'\u2018', u'\u2019', u'\u201C', u'\u201D',
                                          u'\u2022', u'\u2013', u'\u2014', u'\u02DC', u'\u2122', u'\u203A'};
    // Tested by UTF-16 unit: surrogates lie above U+017F and outside the list, so U+1F600 (D83D
    // DE00) gives false. An empty text gives true.
    return std::all_of(text.begin(), text.end(), [](char16_t unit) {
        return unit <= u'\u017F' || std::find(std::begin(Extras), std::end(Extras), unit) != std::end(Extras);
    });
}

} // namespace render
