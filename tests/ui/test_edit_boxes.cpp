// The three edit boxes and the sign's lines.
#include "WindowFixture.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QTest>

TEST_F(WindowTest, AFullBoxTakesNoMoreAndTheLineFollowsFromTheFirstChange)
{
    createAndShow();
    // Caret after the prompt's last character: the box is full.
    QTest::mouseClick(form->Edit1, Qt::LeftButton, {}, QPoint(form->Edit1->width() - 4, 10));
    ASSERT_FALSE(form->Edit1->hasSelectedText());
    QTest::keyClick(form->Edit1, Qt::Key_X);
    EXPECT_EQ(form->Edit1->text(), QStringLiteral("Ecrivez ICI, la ligne 1"));
    EXPECT_EQ(form->Pancarte1->caption(), QStringLiteral("---"));
    QTest::keyClick(form->Edit1, Qt::Key_Backspace);
    EXPECT_EQ(form->Pancarte1->caption(), QStringLiteral("Ecrivez ICI, la ligne "));
    EXPECT_EQ(form->Pancarte2->caption(), QStringLiteral("---"));
}

TEST_F(WindowTest, TypingReplacesTheSelectedPrompt)
{
    createAndShow();
    QTest::keyClicks(form->Edit1, QStringLiteral("Bonjour"));
    EXPECT_EQ(form->Pancarte1->caption(), QStringLiteral("Bonjour"));
    QTest::keyClick(form->Edit1, Qt::Key_Tab);
    ASSERT_TRUE(form->Edit2->hasFocus());
    QTest::keyClicks(form->Edit2, QStringLiteral("a tous"));
    EXPECT_EQ(form->Pancarte2->caption(), QStringLiteral("a tous"));
    EXPECT_EQ(form->Pancarte3->caption(), QStringLiteral("---"));
}

TEST_F(WindowTest, DoubleClickEmptiesTheBoxAndItsLine)
{
    createAndShow();
    doubleClick(form->Edit1, QPoint(20, 10));
    EXPECT_EQ(form->Edit1->text(), QString());
    EXPECT_EQ(form->Pancarte1->caption(), QString());
    // A right double click is not a double click of the box.
    doubleClick(form->Edit2, QPoint(20, 10), Qt::RightButton);
    EXPECT_EQ(form->Edit2->text(), QStringLiteral("Ecrivez ICI, la ligne 2"));
}

TEST_F(WindowTest, APasteIsCutAtTwentyThreeCharacters)
{
    createAndShow();
    const QString thirty = QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZ1234");
    QGuiApplication::clipboard()->setText(thirty);
    doubleClick(form->Edit2, QPoint(20, 10));
    ASSERT_EQ(form->Edit2->text(), QString());
    QTest::keyClick(form->Edit2, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(form->Edit2->text(), thirty.left(23));
    EXPECT_EQ(form->Pancarte2->caption(), thirty.left(23));
}

namespace {

int inkRows(const sign::Bitmap& a, const sign::Bitmap& b, int& row)
{
    int rows = 0;
    for (int y = 0; y < a.height; ++y)
        for (int x = 0; x < a.width; ++x)
            if (a.at(x, y) != b.at(x, y)) {
                ++rows;
                row = y;
                break;
            }
    return rows;
}

} // namespace

TEST_F(WindowTest, LinesDrawTheAmpersandRuleAndAreCutAtBothEnds)
{
    createAndShow();
    QTest::keyClicks(form->Edit1, QStringLiteral("AB"));
    const sign::Bitmap plain = firstLine(*form);
    form->Edit1->clear();
    QTest::keyClicks(form->Edit1, QStringLiteral("A&B"));
    const sign::Bitmap underlined = firstLine(*form);
    form->Edit1->clear();
    QTest::keyClicks(form->Edit1, QStringLiteral("A&&B"));
    const sign::Bitmap ampersand = firstLine(*form);

    // One ampersand: the same letters, with one more row of ink under them.
    int row = -1;
    EXPECT_EQ(inkRows(plain, underlined, row), 1);
    EXPECT_GT(row, 8);
    // Two ampersands draw one between the letters: wider than the two letters alone.
    EXPECT_GT(inkColumns(ampersand).size(), inkColumns(plain).size());

    // Every pixel of the writing is exactly its colour (no smoothing).
    for (sign::Pixel p : ampersand.pixels)
        EXPECT_TRUE(p == sign::rgb(0, 0, 0) || p == sign::rgb(255, 255, 255)) << std::hex << p;

    // 23 capitals are wider than the line: centred, they lose both ends.
    form->Edit1->clear();
    QTest::keyClicks(form->Edit1, QString(23, QLatin1Char('W')));
    const std::vector<int> columns = inkColumns(firstLine(*form));
    ASSERT_FALSE(columns.empty());
    EXPECT_EQ(columns.front(), 0);
    EXPECT_EQ(columns.back(), 124);
}
