/*
 * Gives each window test its own working folder with copied faces, drives the window there, and
 * works out the picture its sign must show. SetUp makes the folder and then the watch on it; the
 * window comes after both. composedPanel builds the expected sign from shapes and a face, and
 * signMismatches holds a rendered window against it, adding (8, 31) to turn panel coordinates into
 * window ones.
 */
#include "WindowFixture.h"

#include "sign/BmpReader.h"
#include "sign/FaceTable.h"
#include "sign/SignLayout.h"
#include "sign/TransparentDraw.h"
#include "ui/BitmapConvert.h"
#include "ui/FaceSheetKeys.h"

#include <QDir>
#include <QFile>
#include <QTest>

void WindowTest::SetUp()
{
    ASSERT_TRUE(folder.isValid());
    const QDir faces(QStringLiteral(VESK_SOURCE_DIR "/Faces"));
    ASSERT_TRUE(QDir(folder.path()).mkdir(QStringLiteral("Faces")));
    for (const QString& name : faces.entryList({QStringLiteral("*.bmp")}, QDir::Files))
        ASSERT_TRUE(QFile::copy(faces.filePath(name), folder.filePath(QStringLiteral("Faces/") + name)));
    // Kept before the move, so that TearDown can leave the temporary folder before it is deleted.
    previousFolder = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(folder.path()));
    // The watch starts once the copies are made, so their openings are not taken for the window's.
    faceOpens = std::make_unique<FileOpens>(folder.filePath(QStringLiteral("Faces")).toStdString());
}

void WindowTest::TearDown()
{
    // The window goes first, while the folder it works in is still the current one.
    form.reset();
    QDir::setCurrent(previousFolder);
}

void WindowTest::createWindow()
{
    form = std::make_unique<TForm1>(platform);
}

void WindowTest::showWindow()
{
    form->show();
    form->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
    // QtTest's own waiting macros report to QtTest, which GoogleTest does not hear.
    // The first activation shows the third edit box, which the stored layout hides,
    // before anything that can fail.
    ASSERT_TRUE(QTest::qWaitFor([this] { return !form->Edit3->isHidden(); }, 5000)) << "no first activation";
}

// Each call empties the queue: a test calls it once to drop earlier reads, then again after the
// action it examines.
std::vector<std::string> WindowTest::takeReads()
{
    std::vector<std::string> reads;
    for (const std::string& name : faceOpens->take())
        reads.push_back("Faces//" + name);
    return reads;
}

FaceSheetKeys* faceSheetKeys(TForm1& form)
{
    for (QObject* child : form.Image1->children())
        if (auto* keys = dynamic_cast<FaceSheetKeys*>(child))
            return keys;
    return nullptr;
}

// The path is relative, so the copy in the temporary folder goes, not the committed face.
void WindowTest::removeFace(int number)
{
    ASSERT_TRUE(QFile::remove(QString::fromStdString(sign::faceFileName(number)).replace("//", "/")));
}

sign::Bitmap firstLine(TForm1& form)
{
    const sign::Bitmap image = form.GetFormImage();
    sign::Bitmap line(125, 13);
    // Panel (20, 29) plus the panel's offset (8, 31) gives window (28, 60).
    for (int y = 0; y < 13; ++y)
        for (int x = 0; x < 125; ++x)
            line.at(x, y) = image.at(28 + x, 60 + y) | 0xFF000000u;
    return line;
}

std::vector<int> inkColumns(const sign::Bitmap& line)
{
    std::vector<int> columns;
    for (int x = 0; x < line.width; ++x)
        for (int y = 0; y < line.height; ++y)
            if (line.at(x, y) == sign::rgb(0, 0, 0)) {
                columns.push_back(x);
                // One black pixel is enough; going on could list the column twice.
                break;
            }
    return columns;
}

bool WindowTest::contains(const sign::Bitmap& image, int left, int top, int width, int height, sign::Pixel colour)
{
    for (int y = top; y < top + height; ++y)
        for (int x = left; x < left + width; ++x)
            if (pixel(image, x, y) == colour)
                return true;
    return false;
}

namespace {

void drawShape(sign::Bitmap& target, int left, int top, int width, int height, sign::TColor brush, sign::TColor pen)
{
    for (int y = top; y < top + height; ++y)
        for (int x = left; x < left + width; ++x) {
            // The pen takes the outermost pixel on each side, inside the given size: a shape 132
            // wide at 16 has it on columns 16 and 147.
            const bool ring = x == left || y == top || x == left + width - 1 || y == top + height - 1;
            target.at(x, y) = sign::toPixel(ring ? pen : brush);
        }
}

} // namespace

sign::Bitmap composedPanel(const SignLook& look)
{
    const sign::SignLayout layout = look.threeLines ? sign::ThreeLineLayout : sign::TwoLineLayout;
    sign::Bitmap panel(166, 218, sign::BtnFacePixel);
    drawShape(panel, 16, 28, 132, layout.BoardHeight, look.board, look.boardPen);
    // Drawn second, so it covers the board wherever the two overlap.
    drawShape(panel, 16, layout.BackgroundTop, 132, layout.BackgroundHeight, look.background, look.backgroundPen);
    sign::Bitmap face = look.face;
    const sign::Offset at = sign::centredIn(132, 122, face.width, face.height);
    // The face is clipped to Visu's rectangle.
    sign::Bitmap area(132, 122);
    // The area starts as a copy of the shapes, so they stay visible through the face's transparent
    // pixels.
    for (int y = 0; y < 122; ++y)
        for (int x = 0; x < 132; ++x)
            area.at(x, y) = panel.at(16 + x, 28 + y);
    sign::drawTransparent(area, face, at.x, at.y);
    for (int y = 0; y < 122; ++y)
        for (int x = 0; x < 132; ++x)
            panel.at(16 + x, 28 + y) = area.at(x, y);
    return panel;
}

std::vector<std::string> signMismatches(const sign::Bitmap& window, const sign::Bitmap& panel, sign::TColor writing)
{
    std::vector<std::string> out;
    for (int y = 28; y < 150; ++y)
        for (int x = 16; x < 148; ++x) {
            const sign::Pixel got = window.at(8 + x, 31 + y) | 0xFF000000u;
            const sign::Pixel want = panel.at(x, y);
            // The three rectangles count whatever the layout; a row between them, such as 42, must
            // match the panel exactly.
            const bool inLine = x >= 20 && x < 145
                                && ((y >= 29 && y < 42) || (y >= 48 && y < 61) || (y >= 67 && y < 80));
            if (got == want || (inLine && got == sign::toPixel(writing)))
                continue;
            // At most ten are described, so a result of ten may stand for more mismatches.
            if (out.size() < 10) {
                char text[96];
                std::snprintf(text, sizeof text, "panel (%d, %d): got %08x, want %08x", x, y, got, want);
                out.push_back(text);
            }
        }
    return out;
}

sign::Bitmap sampleFace(int number)
{
    // Read from the source folder, so a face taken away by removeFace can still be compared.
    return sign::readBmpFile(std::string(VESK_SOURCE_DIR "/") + sign::faceFileName(number));
}

sign::Bitmap initialFace()
{
    return resourcePicture(QStringLiteral(":/initial-face.bmp"));
}

void doubleClick(QWidget* widget, QPoint at, Qt::MouseButton button)
{
    QTest::mousePress(widget, button, {}, at);
    QTest::mouseRelease(widget, button, {}, at);
    // The double-click event stands in for the second press, after one plain press and release.
    QTest::mouseDClick(widget, button, {}, at);
    QTest::mouseRelease(widget, button, {}, at);
}
