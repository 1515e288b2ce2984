// The heap after many saves, error boxes and colour dialogs, with the desktop's own
// boxes, dialog and clipboard: a run that goes on for hours must not grow with every
// click.
#include "WindowFixture.h"

#include "test_export_support.h"
#include "ui/QtPlatform.h"

#include <QApplication>
#include <QDialog>
#include <QTimer>

#include <malloc.h>

namespace {

// Heap bytes in use.
std::size_t heapInUse()
{
    malloc_trim(0);
    return mallinfo2().uordblks;
}

// Answers every box and dialog with OK once it is up and painted, as a user sees it.
struct BoxAnswerer {
    int answered = 0;
    QTimer poll;
    BoxAnswerer()
    {
        QObject::connect(&poll, &QTimer::timeout, [this] {
            auto* shown = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            if (shown && shown->isVisible()) {
                shown->grab();
                ++answered;
                shown->accept();
            }
        });
        poll.start(0);
    }
};

} // namespace

TEST_F(WindowTest, HeapStaysFlatOverManySavesBoxesAndDialogs)
{
    QtPlatform desktop;
    form = std::make_unique<TForm1>(desktop);
    showWindow();
    BoxAnswerer boxes;
    removeFace(22);
    const auto saves = [&](int n) {
        for (int i = 0; i < n; ++i)
            export_test::clickSave(*form);
    };
    const auto errorBoxes = [&](int n) {
        for (int i = 0; i < n; ++i)
            QTest::mouseClick(form->Image1, Qt::LeftButton, {}, QPoint(214, 200)); // face 22
    };
    const auto colourDialogs = [&](int n) {
        for (int i = 0; i < n; ++i)
            QTest::mouseClick(form->SpeedButton4, Qt::LeftButton);
    };
    // The first of each fills Qt's caches (fonts, the boxes' buttons, the clipboard).
    saves(20);
    errorBoxes(20);
    colourDialogs(20);
    ASSERT_EQ(boxes.answered, 60);

    const int Clicks = 200;
    const std::size_t start = heapInUse();
    saves(Clicks);
    const std::size_t afterSaves = heapInUse();
    errorBoxes(Clicks);
    const std::size_t afterBoxes = heapInUse();
    colourDialogs(Clicks);
    const std::size_t afterDialogs = heapInUse();
    ASSERT_EQ(boxes.answered, 60 + 3 * Clicks);
    std::printf("heap in use: %zu at start, %zu after %d saves, %zu after as many error boxes, %zu after as "
                "many colour dialogs\n",
                start, afterSaves, Clicks, afterBoxes, afterDialogs);
    // A box, a dialog or a picture left behind by every click would be 15 KB or more each.
    EXPECT_LT(double(afterSaves) - double(start), 200 * 1024.0);
    EXPECT_LT(double(afterBoxes) - double(afterSaves), 200 * 1024.0);
    EXPECT_LT(double(afterDialogs) - double(afterBoxes), 200 * 1024.0);
    form.reset();
}
