#include "ui/Look.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QFontDatabase>
#include <QPainter>
#include <QPalette>
#include <QProxyStyle>
#include <QResource>
#include <QStyleFactory>

#include <fontconfig/fontconfig.h>

static void initResources()
{
    Q_INIT_RESOURCE(assets);
}

namespace {

QFont pixelFont(const char* family, int pixels, bool bold, bool italic = false)
{
    QFont font(QString::fromLatin1(family));
    font.setPixelSize(pixels);
    font.setBold(bold);
    font.setItalic(italic);
    // The family must be ours; no substitution by whatever the machine has.
    font.setStyleHint(QFont::AnyStyle, QFont::PreferMatch);
    // Light hinting, a plain desktop's setting, whatever the desktop says.
    font.setHintingPreference(QFont::PreferVerticalHinting);
    return font;
}

// Fusion, with text-only push buttons in the boxes and the colour dialog, in the same
// order everywhere: the desktop theme would otherwise put its own icons on "OK" and
// "Annuler", and its own order.
class WindowStyle : public QProxyStyle {
public:
    WindowStyle() : QProxyStyle(QStyleFactory::create(QStringLiteral("Fusion"))) {}

    int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                  QStyleHintReturn* returnData) const override
    {
        if (hint == SH_DialogButtonBox_ButtonsHaveIcons)
            return 0;
        // "OK" before "Annuler" on every desktop (GNOME's theme would swap them).
        if (hint == SH_DialogButtonLayout)
            return QDialogButtonBox::WinLayout;
        return QProxyStyle::styleHint(hint, option, widget, returnData);
    }
};

} // namespace

QFont msSansSerif(bool bold) { return pixelFont(VeskSans, 11, bold); }
QFont tahoma() { return pixelFont(VeskSans, 11, false); }
QFont arialBlack() { return pixelFont(VeskHeavy, 13, true); }
QFont bannerFont() { return pixelFont(VeskSerif, 13, true, true); }

QColor toQColor(sign::TColor color)
{
    const sign::Pixel p = sign::toPixel(color);
    return QColor(sign::red(p), sign::green(p), sign::blue(p));
}

void drawBevel(QPainter& painter, const QRect& r, const QColor& topLeft, const QColor& bottomRight)
{
    painter.fillRect(QRect(r.left(), r.top(), r.width(), 1), topLeft);
    painter.fillRect(QRect(r.left(), r.top(), 1, r.height()), topLeft);
    painter.fillRect(QRect(r.left(), r.bottom(), r.width(), 1), bottomRight);
    painter.fillRect(QRect(r.right(), r.top(), 1, r.height()), bottomRight);
}

void installFontConfiguration()
{
    // No font folder and no rules: the fonts are registered by installLook, and they
    // carry their rendering settings themselves (pixelFont).
    FcConfig* config = FcConfigCreate();
    if (!config)
        return;
    // The current configuration keeps a reference of its own. Should it fail, the
    // machine's configuration stays.
    FcConfigSetCurrent(config);
    FcConfigDestroy(config);
}

void registerOwnFonts()
{
    initResources();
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

void installLook(QApplication& app)
{
    registerOwnFonts();

    app.setStyle(new WindowStyle);
    // Qt's own dialogs on every desktop: a desktop theme's colour dialog (GTK's under
    // GNOME) would speak the desktop's language, keep none of our custom colours, and
    // look for its fonts in a font configuration that holds only the window's.
    QCoreApplication::setAttribute(Qt::AA_DontUseNativeDialogs);

    const QColor face = toQColor(sign::clBtnFace);
    const QColor text = toQColor(sign::clWindowText);
    QPalette palette;
    for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive}) {
        palette.setColor(group, QPalette::Window, face);
        palette.setColor(group, QPalette::Button, face);
        palette.setColor(group, QPalette::WindowText, text);
        palette.setColor(group, QPalette::ButtonText, text);
        palette.setColor(group, QPalette::Text, text);
        palette.setColor(group, QPalette::Base, QColor(255, 255, 255));
        palette.setColor(group, QPalette::AlternateBase, QColor(245, 245, 245));
        palette.setColor(group, QPalette::Light, BevelHighlight);
        palette.setColor(group, QPalette::Midlight, QColor(227, 227, 227));
        palette.setColor(group, QPalette::Mid, QColor(200, 200, 200));
        palette.setColor(group, QPalette::Dark, BevelShadow);
        palette.setColor(group, QPalette::Shadow, QColor(105, 105, 105));
        palette.setColor(group, QPalette::Highlight, QColor(0, 120, 215));
        palette.setColor(group, QPalette::HighlightedText, QColor(255, 255, 255));
        palette.setColor(group, QPalette::ToolTipBase, QColor(255, 255, 225));
        palette.setColor(group, QPalette::ToolTipText, text);
        palette.setColor(group, QPalette::Link, QColor(0, 102, 204));
    }
    palette.setColor(QPalette::Disabled, QPalette::Window, face);
    palette.setColor(QPalette::Disabled, QPalette::Button, face);
    palette.setColor(QPalette::Disabled, QPalette::WindowText, QColor(109, 109, 109));
    palette.setColor(QPalette::Disabled, QPalette::ButtonText, QColor(109, 109, 109));
    palette.setColor(QPalette::Disabled, QPalette::Text, QColor(109, 109, 109));
    palette.setColor(QPalette::Disabled, QPalette::Base, face);
    app.setPalette(palette);
    app.setFont(tahoma());
}
