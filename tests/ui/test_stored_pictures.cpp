// The stored pictures as the window reads them, against Qt's own decoding of the same
// files: the window's readers change nothing, pixel for pixel.
#include "WindowFixture.h"

#include "sign/Errors.h"
#include "ui/BitmapConvert.h"

#include <QDirIterator>
#include <QImage>

TEST(StoredPictures, OurReadersGiveWhatQtDecodes)
{
    int pictures = 0;
    QDirIterator files(QStringLiteral(":/"), QDirIterator::Subdirectories);
    while (files.hasNext()) {
        const QString name = files.next();
        if (!name.endsWith(QLatin1String(".bmp")) && !name.endsWith(QLatin1String(".png")))
            continue;
        const QImage qt(name);
        ASSERT_FALSE(qt.isNull()) << name.toStdString();
        const sign::Bitmap expected = toBitmap(qt);
        const sign::Bitmap ours = resourcePicture(name);
        EXPECT_EQ(ours.width, expected.width) << name.toStdString();
        EXPECT_EQ(ours.height, expected.height) << name.toStdString();
        EXPECT_EQ(ours.monochrome, expected.monochrome) << name.toStdString();
        EXPECT_TRUE(ours.pixels == expected.pixels) << name.toStdString() << " differs from Qt's decoding";
        if (name.endsWith(QLatin1String(".png"))) {
            EXPECT_EQ(resourceImage(name), qt) << name.toStdString();
        }
        ++pictures;
    }
    // The initial face, the glyphs and the icons.
    EXPECT_GE(pictures, 11);
}

TEST_F(WindowTest, TheSheetIsDrawnAsQtDecodesItsJpeg)
{
    // The sheet is decoded once by our reader: whole, and for a repaint of a few rows.
    createWindow();
    const QImage expected = QImage(QStringLiteral(":/sheet.jpg")).convertToFormat(QImage::Format_RGB32);
    ASSERT_EQ(expected.size(), QSize(689, 241));
    ASSERT_EQ(form->Image1->size(), expected.size());
    QImage whole(expected.size(), QImage::Format_RGB32);
    whole.fill(Qt::black);
    form->Image1->render(&whole);
    EXPECT_EQ(whole, expected);

    QImage part(expected.size(), QImage::Format_RGB32);
    part.fill(Qt::black);
    const QRect rows(0, 37, 689, 30);
    form->Image1->render(&part, rows.topLeft(), QRegion(rows));
    EXPECT_EQ(part.copy(rows), expected.copy(rows));
    EXPECT_EQ(part.pixel(5, 36), qRgb(0, 0, 0));
    EXPECT_EQ(part.pixel(5, 67), qRgb(0, 0, 0));
}

TEST(StoredPictures, AMissingPictureIsAnInvalidGraphic)
{
    EXPECT_THROW(resourcePicture(QStringLiteral(":/glyphs/none.bmp")), sign::EInvalidGraphic);
    EXPECT_THROW(resourceImage(QStringLiteral(":/icon/none.png")), sign::EInvalidGraphic);
    EXPECT_THROW(resourceBytes(QStringLiteral(":/sheet.none")), sign::EInvalidGraphic);
}
