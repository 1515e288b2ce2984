// The keyboard's roads through the window: the shortcuts, the tab order, the face sheet's
// frame and the keyboard move of the window. Each key runs what a click on its button
// runs, through the button's own bound handler and so through the same dispatch guard.
#include "ui/Unit1.h"

#include "ui/FaceSheetKeys.h"

#include <QKeyEvent>
#include <QRadioButton>
#include <QShortcut>

namespace {

// Steps of the window's keyboard move, in pixels (with Shift: one pixel).
constexpr int MoveStep = 10;

// The window's keys, also named in the buttons' hints.
struct WindowKey {
    const char* keys;
    TSpeedButton* TForm1::*button;
};

const WindowKey WindowKeys[] = {
    {"Ctrl+S", &TForm1::SavVisu},       {"F1", &TForm1::SpeedButton1},     {"Ctrl+Q", &TForm1::BB3},
    {"Ctrl+E", &TForm1::SpeedButton2},  {"Ctrl+F", &TForm1::SpeedButton3}, {"Ctrl+P", &TForm1::SpeedButton4},
    {"Ctrl+R", &TForm1::BRaz},          {"Ctrl+I", &TForm1::SpeedButton13},
};

bool isWindowKey(const QKeyEvent& event)
{
    const QKeySequence pressed(event.keyCombination());
    for (const WindowKey& key : WindowKeys)
        if (QKeySequence(QString::fromLatin1(key.keys)) == pressed)
            return true;
    return QKeySequence(QString::fromLatin1(SaveAsKeys)) == pressed;
}

// The edit boxes claim some Ctrl keys for themselves (Ctrl+E is "end of line" on X11
// desktops); the window's keys go to the window whatever box has the focus.
class WindowKeysFirst : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        // Kept from the box and left unaccepted, so that the shortcut runs.
        return event->type() == QEvent::ShortcutOverride && isWindowKey(*static_cast<QKeyEvent*>(event));
    }
};

// The move button moves the window with the arrows while it has the focus.
class KeyboardMove : public QObject {
public:
    KeyboardMove(QWidget* window, QObject* parent) : QObject(parent), window_(window) {}

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() != QEvent::KeyPress)
            return false;
        const auto* key = static_cast<QKeyEvent*>(event);
        const int step = key->modifiers() & Qt::ShiftModifier ? 1 : MoveStep;
        QPoint by;
        switch (key->key()) {
        case Qt::Key_Left: by = {-step, 0}; break;
        case Qt::Key_Right: by = {step, 0}; break;
        case Qt::Key_Up: by = {0, -step}; break;
        case Qt::Key_Down: by = {0, step}; break;
        default: return false;
        }
        window_->move(window_->pos() + by);
        return true;
    }

private:
    QWidget* window_;
};

} // namespace

void TForm1::bindKeyboard()
{
    for (const WindowKey& key : WindowKeys) {
        TSpeedButton* button = this->*key.button;
        button->setShortcutText(QString::fromLatin1(key.keys));
        auto* shortcut = new QShortcut(QKeySequence(QString::fromLatin1(key.keys)), this);
        shortcut->setContext(Qt::WindowShortcut);
        // Held down, a key runs its handler once.
        shortcut->setAutoRepeat(false);
        connect(shortcut, &QShortcut::activated, button, [button] { button->click(); });
    }
    auto* saveAs = new QShortcut(QKeySequence(QString::fromLatin1(SaveAsKeys)), this);
    saveAs->setContext(Qt::WindowShortcut);
    saveAs->setAutoRepeat(false);
    connect(saveAs, &QShortcut::activated, this, [this] { requestSaveUnderAnotherName(); });
    // Both site buttons open the site; the key is the lower-case one's.
    BI0->setShortcutText(SpeedButton13->shortcutText());

    auto* keysFirst = new WindowKeysFirst(this);
    for (TEdit* edit : {Edit1, Edit2, Edit3})
        edit->installEventFilter(keysFirst);
    BDE1->installEventFilter(new KeyboardMove(this, this));

    faceSheetKeys_ = new FaceSheetKeys(Image1);

    // Lying wholly under the close area, BAD2 is never reached.
    BAD2->setFocusPolicy(Qt::NoFocus);
    // The lines, the format, the face, then the buttons in the order of a sign's making:
    // its colours, the save, the reset, the help and the site, and the title bar's.
    QWidget* const order[] = {Edit1, Edit2, Edit3, RadioGroup1->button(0), RadioGroup1->button(1),
                              RadioGroup1->button(2), RadioGroup1->button(3), faceSheetKeys_,
                              SpeedButton2, SpeedButton4, SpeedButton3, SavVisu, BRaz, SpeedButton1,
                              SpeedButton13, BI0, BDE1, BB3};
    for (std::size_t i = 1; i < std::size(order); ++i)
        setTabOrder(order[i - 1], order[i]);
}
