#include "render/Fonts.h"

#include <QFontDatabase>
#include <QResource>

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

} // namespace render
