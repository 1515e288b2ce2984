// The edit boxes' limit of 23 UTF-16 units never cuts a character in two: what does not
// fit whole (an emoji, a letter with its accent, a flag) stays out.
#include "WindowFixture.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QTest>

namespace {

QString as(int count) { return QString(count, QLatin1Char('A')); }
QString u(const char* text) { return QString::fromUtf8(text); }

struct Paste {
    const char* what;
    QString before;  // the box's text, caret at its end
    QString pasted;
    QString after;
};

} // namespace

TEST_F(WindowTest, APasteIsCutBeforeTheFirstCharacterThatDoesNotFitWhole)
{
    const QString emoji = u("😀");         // two units
    const QString accented = u("e\u0301");  // e and a combining acute accent
    const QString flag = u("🇫🇷");          // two regional indicators, four units
    const QString family = u("👨‍👩‍👧");     // three emoji joined, eight units
    const Paste pastes[] = {
        {"letters", QString(), u("ABCDEFGHIJKLMNOPQRSTUVWXYZ1234"), u("ABCDEFGHIJKLMNOPQRSTUVW")},
        {"emoji over the limit", as(22), emoji, as(22)},
        {"emoji that fits", as(21), emoji, as(21) + emoji},
        {"emoji after letters", QString(), u("AB") + QString(emoji).repeated(11), u("AB") + QString(emoji).repeated(10)},
        {"accent over the limit", as(22), accented, as(22)},
        {"accent that fits", as(21), accented, as(21) + accented},
        {"accent after letters", as(20), u("xy") + accented, as(20) + u("xy")},
        {"flag over the limit", as(20), flag, as(20)},
        {"flag that fits", as(19), flag, as(19) + flag},
        {"joined emoji over the limit", as(16), family, as(16)},
        {"joined emoji that fit", as(15), family, as(15) + family},
    };
    createAndShow();
    for (const Paste& p : pastes) {
        SCOPED_TRACE(p.what);
        form->Edit2->setText(p.before);
        form->Edit2->setFocus();
        form->Edit2->end(false);
        QGuiApplication::clipboard()->setText(p.pasted);
        QTest::keyClick(form->Edit2, Qt::Key_V, Qt::ControlModifier);
        EXPECT_EQ(form->Edit2->text(), p.after);
        EXPECT_LE(form->Edit2->text().size(), 23);
        EXPECT_EQ(form->Pancarte2->caption(), p.after);
    }
}

TEST_F(WindowTest, APasteReplacesTheSelectionAndIsCutToTheRoomLeft)
{
    createAndShow();
    // The selection makes room for the paste, which fills what room there is.
    form->Edit2->setText(as(10) + u("bcd"));
    form->Edit2->setSelection(10, 3);
    QGuiApplication::clipboard()->setText(u("xyz") + u("😀").repeated(6));
    QTest::keyClick(form->Edit2, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(form->Edit2->text(), as(10) + u("xyz") + u("😀").repeated(5));
    // Between two characters of the text: the rest stays after the paste.
    form->Edit2->setText(u("ab") + as(19));
    form->Edit2->setCursorPosition(1);
    QGuiApplication::clipboard()->setText(u("😀😀"));
    QTest::keyClick(form->Edit2, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(form->Edit2->text(), u("a😀b") + as(19));
    EXPECT_EQ(form->Edit2->cursorPosition(), 3);
}

TEST_F(WindowTest, AnEmojiTypedIntoABoxWithOneUnitLeftAddsNothing)
{
    createAndShow();
    form->Edit1->setText(as(22));
    form->Edit1->end(false);
    int changes = 0;
    const TNotifyEvent handler = form->Edit1->OnChange;
    form->Edit1->OnChange = [&](QObject* sender) {
        ++changes;
        handler(sender);
    };
    const auto type = [this](const QString& text) {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, text);
        QCoreApplication::sendEvent(form->Edit1, &press);
    };
    type(u("😀"));
    EXPECT_EQ(form->Edit1->text(), as(22));
    EXPECT_EQ(changes, 0);
    type(u("é"));
    EXPECT_EQ(form->Edit1->text(), as(22) + u("é"));
    EXPECT_EQ(form->Pancarte1->caption(), as(22) + u("é"));
    EXPECT_EQ(changes, 1);
}
