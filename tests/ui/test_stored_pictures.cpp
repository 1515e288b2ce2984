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

TEST(StoredPictures, TheSheetIsShownAsQtDecodesItsJpeg)
{
    // The pixels made at build time from the artwork are what a decoder gives for it.
    const QImage sheet = storedPixels(QStringLiteral(":/sheet.ppm"));
    const QImage qt(QStringLiteral(VESK_SOURCE_DIR "/assets/sheet.jpg"));
    ASSERT_FALSE(qt.isNull());
    ASSERT_EQ(sheet.size(), QSize(689, 241));
    EXPECT_EQ(sheet.convertToFormat(QImage::Format_RGB32), qt.convertToFormat(QImage::Format_RGB32));
    // Shown in place: the image is a view of the program's own bytes.
    EXPECT_EQ(sheet.constBits(), storedPixels(QStringLiteral(":/sheet.ppm")).constBits());
}

TEST(StoredPictures, AMissingPictureIsAnInvalidGraphic)
{
    EXPECT_THROW(resourcePicture(QStringLiteral(":/glyphs/none.bmp")), sign::EInvalidGraphic);
    EXPECT_THROW(resourceImage(QStringLiteral(":/icon/none.png")), sign::EInvalidGraphic);
    EXPECT_THROW(storedPixels(QStringLiteral(":/sheet.none")), sign::EInvalidGraphic);
    EXPECT_THROW(storedPixels(QStringLiteral(":/initial-face.bmp")), sign::EInvalidGraphic);
}
