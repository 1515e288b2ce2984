#include "ui/Look.h"

#include "render/FontSession.h"
#include "render/Fonts.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QPainter>
#include <QPalette>
#include <QProxyStyle>
#include <QStyleFactory>
#include <QWidget>

static void initWindowResources()
{
    Q_INIT_RESOURCE(assets);
}

namespace {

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

QFont windowFont() { return render::pixelFont(render::VeskSans, 11, false); }
QFont resetButtonFont() { return render::pixelFont(render::VeskHeavy, 13, true); }
QFont bannerFont() { return render::pixelFont(render::VeskSerif, 13, true, true); }

void coverTextInWindow(const QString& text, const QFont& font)
{
    if (!render::coverText(text, font))
        return;
    QEvent fontChange(QEvent::FontChange);
    for (QWidget* widget : QApplication::allWidgets())
        QCoreApplication::sendEvent(widget, &fontChange);
}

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

void installLook(QApplication& app)
{
    initWindowResources();
    render::registerOwnFonts();

    app.setStyle(new WindowStyle);
    // Qt's own dialogs on every desktop: a desktop theme's colour dialog (GTK's under
    // GNOME) would speak the desktop's language, keep none of our custom colours, and
    // look for its fonts in a font configuration that holds only the window's; so would
    // its file dialog, drawn in our process too. Qt reaches the desktop's file chooser
    // portal only through a platform theme of its own that a Debian desktop does not
    // load: the save under another name asks the portal itself (ui/PortalFileChooser.h),
    // whose dialog the desktop draws in its own process, and falls back on Qt's.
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
    app.setFont(windowFont());
}
