// Dragging the sign out of the window: which presses and moves start a drag, what it
// hands the desktop (the picture a save writes), what other programs get (image/png
// and the file of it), and the file's life in the runtime folder.
#include "WindowFixture.h"

#include "render/SignRenderer.h"
#include "sign/ImageWriters.h"
#include "ui/DragData.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QMimeData>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>

#include <functional>

namespace {

QByteArray bytesOf(const std::vector<std::uint8_t>& bytes)
{
    return QByteArray(reinterpret_cast<const char*>(bytes.data()), qsizetype(bytes.size()));
}

// A file that can't be opened reads as empty, which never equals the non-empty bytes the tests
// expect, so a missing file fails the comparison.
QByteArray fileContent(const QString& name)
{
    QFile file(name);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

TEST_F(WindowTest, ADragPastTheDragDistanceOnTheSignHandsOutTheSavedPicture)
{
    createAndShow();
    QTest::mouseClick(form->Image1, Qt::LeftButton, {}, QPoint(40, 40));
    // Asked of Qt rather than fixed, since the distance is a setting. With a distance of 10, the
    // cases below move 12 pixels to start a drag and 9 to stay short of it.
    const int distance = QApplication::startDragDistance();
    struct Case {
        const char* what;
        std::function<QWidget*(TForm1&)> control;
        Qt::MouseButton button;
        int by;
        bool drags;
    };
    const Case cases[] = {
        {"the face, past the distance", [](TForm1& f) { return f.Visu; }, Qt::LeftButton, distance + 2, true},
        {"a line of the board", [](TForm1& f) { return f.Pancarte1; }, Qt::LeftButton, distance + 2, true},
        {"the background", [](TForm1& f) { return f.Shape1; }, Qt::LeftButton, distance + 2, true},
        {"the sign panel's edge", [](TForm1& f) { return f.Panel2; }, Qt::LeftButton, distance + 2, true},
        {"the face, short of the distance", [](TForm1& f) { return f.Visu; }, Qt::LeftButton, distance - 1, false},
        {"the face, right button", [](TForm1& f) { return f.Visu; }, Qt::RightButton, distance + 2, false},
        {"the reset button", [](TForm1& f) { return f.BRaz; }, Qt::LeftButton, distance + 2, false},
    };
    // Kept to show, after each case, that dragging from the sign leaves the window where it was.
    const QPoint windowAt = form->pos();
    for (const Case& c : cases) {
        // Emptied for each case, so the count below belongs to this case alone.
        platform.draggedPictures.clear();
        QWidget* control = c.control(*form);
        const QPoint from(4, 4);
        QTest::mousePress(control, c.button, {}, from);
        // Moves one pixel at a time, as a hand does. The distance is crossed before the last step,
        // so moves still arrive after the drag has started, and they must not start a second one:
        // the count has to be exactly 1.
        for (int step = 1; step <= c.by; ++step)
            QTest::mouseMove(control, from + QPoint(step, 0));
        QTest::mouseRelease(control, c.button, {}, from + QPoint(c.by, 0));
        // An ASSERT because the next check reads element 0 when a drag is expected.
        ASSERT_EQ(platform.draggedPictures.size(), c.drags ? 1u : 0u) << c.what;
        if (c.drags) {
            EXPECT_TRUE(platform.draggedPictures[0] == render::renderSign(form->signState())) << c.what;
        }
        // A drag on the sign never moves the window.
        EXPECT_EQ(platform.windowMoveRequests, 0) << c.what;
        EXPECT_EQ(form->pos(), windowAt) << c.what;
    }
    // A press alone does nothing either.
    QTest::mouseClick(form->Visu, Qt::LeftButton, {}, QPoint(20, 20));
    // The last case in the table expects no drag, so the list was already empty before this click
    // and anything in it now would come from the click.
    EXPECT_TRUE(platform.draggedPictures.empty());
    EXPECT_TRUE(platform.errorBoxes.empty());
}

TEST(SignDrag, OtherProgramsGetThePngBytesAndTheFileOfThem)
{
    // Not a complete picture: the bytes must pass through unchanged, without being decoded or
    // encoded again.
    const std::vector<std::uint8_t> png = {0x89, 'P', 'N', 'G', 1, 2, 3};
    const std::unique_ptr<QMimeData> data = signDragData(png, QStringLiteral("/run/user/1000/vesk/Image01.png"));
    EXPECT_EQ(data->formats(), (QStringList{QStringLiteral("image/png"), QStringLiteral("text/uri-list")}));
    EXPECT_EQ(data->data(QStringLiteral("image/png")), bytesOf(png));
    EXPECT_EQ(data->urls(), QList<QUrl>{QUrl(QStringLiteral("file:///run/user/1000/vesk/Image01.png"))});
}

TEST(SignDrag, TheDraggedFileLivesInAFolderOfTheRunsOwnUntilTheEnd)
{
    QTemporaryDir runtime;
    ASSERT_TRUE(runtime.isValid());
    ASSERT_TRUE(QFile::setPermissions(runtime.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    // The variable belongs to the whole process, so its value is kept and put back at the end for
    // the tests that follow.
    const QByteArray previous = qgetenv("XDG_RUNTIME_DIR");
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtime.path()));

    // Declared outside the block so that the path can still be checked once the DragFile is gone.
    QString folder;
    {
        DragFile file;
        // No folder exists before the first write: a run in which nothing is dragged leaves
        // nothing on the disk.
        EXPECT_TRUE(file.folder().isEmpty());
        const std::vector<std::uint8_t> first = {1, 2, 3}, second = {4, 5};
        const QString path = file.write(first);
        folder = file.folder();
        EXPECT_EQ(QFileInfo(path).fileName(), QStringLiteral("Image01.png"));
        EXPECT_EQ(QFileInfo(path).absolutePath(), folder);
        EXPECT_EQ(QFileInfo(folder).absolutePath(), runtime.path());
        EXPECT_TRUE(QFileInfo(folder).fileName().startsWith(QStringLiteral("vesk-mivalys2-")));
        EXPECT_EQ(fileContent(path), bytesOf(first));
        // The next drag replaces the file whole, in the same folder.
        EXPECT_EQ(file.write(second), path);
        // The second content is shorter on purpose. Writing 4, 5 over 1, 2, 3 without truncating
        // would leave 4, 5, 3.
        EXPECT_EQ(fileContent(path), bytesOf(second));
        // Hidden files are listed too, so a temporary file left by the replacement would be seen.
        EXPECT_EQ(QDir(folder).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("Image01.png")});
    }
    // Leaving the block destroyed the DragFile, which must take its folder and the file in it
    // along.
    EXPECT_FALSE(QFileInfo::exists(folder));
    EXPECT_TRUE(QDir(runtime.path()).isEmpty());
    // A null array means the variable was not set at all, as opposed to set but empty, so it is
    // removed again rather than set to nothing.
    if (previous.isNull())
        qunsetenv("XDG_RUNTIME_DIR");
    else
        qputenv("XDG_RUNTIME_DIR", previous);
}
