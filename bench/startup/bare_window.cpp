// The yardsticks of the start-up benchmark: the least a Qt program needs for a window
// like ours, a frameless 705 x 505 window at (0, 0) in the window colour; built a second
// time with WITH_TEXT, when it also draws one word in the default font, which shows what
// any window with writing pays for its fonts.
#include <QApplication>
#include <QPainter>
#include <QWidget>

namespace {

class BareWindow : public QWidget {
public:
    BareWindow() : QWidget(nullptr, Qt::Window | Qt::FramelessWindowHint) { setFixedSize(705, 505); }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.fillRect(rect(), QColor(82, 104, 118));
#ifdef WITH_TEXT
        painter.drawText(300, 300, QStringLiteral("Vesk"));
#endif
    }
};

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    BareWindow window;
    window.move(0, 0);
    window.show();
    window.activateWindow();
    return QApplication::exec();
}
