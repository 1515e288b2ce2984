#pragma once
#include "sign/Bitmap.h"

#include <QImage>
#include <QString>

// The window keeps its pictures as sign::Bitmap so that the model's pixel rules apply
// to them; Qt draws them as QImage. Both hold 0xAARRGGBB pixels.
QImage toQImage(const sign::Bitmap& picture);
sign::Bitmap toBitmap(const QImage& image);

// A picture stored with the window (":/sheet.jpg", ":/glyphs/BB3.bmp", ...).
sign::Bitmap resourcePicture(const QString& name);

// A stored picture as Qt reads it, by the format its suffix names (":/icon/icon-32.png").
QImage resourceImage(const QString& name);
