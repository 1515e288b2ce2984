#pragma once
#include "sign/Bitmap.h"

#include <QImage>
#include <QString>

#include <cstdint>
#include <span>

// The window keeps its pictures as sign::Bitmap so that the model's pixel rules apply
// to them; Qt draws them as QImage. Both hold 0xAARRGGBB pixels (toQImage copies them
// as they are into an image of that layout: ARGB32, or premultiplied where they allow).
QImage toQImage(const sign::Bitmap& picture, QImage::Format format = QImage::Format_ARGB32);
sign::Bitmap toBitmap(const QImage& image);

// The picture ready for painting, in a format that Qt draws as it is (a picture in plain
// 0xAARRGGBB would be converted, copy and all, on every paint). Drawn transparently,
// every pixel of its key colour is left out (the rule of sign::withKeyTransparent).
QImage toTransparentImage(const sign::Bitmap& picture);
// Without transparency: a view of the picture's own pixels when all are opaque (the
// picture must outlive it), a converted copy otherwise.
QImage toOpaqueImage(const sign::Bitmap& picture);

// A picture stored with the window (":/glyphs/BB3.bmp", ":/initial-face.bmp", ...).
sign::Bitmap resourcePicture(const QString& name);

// The bytes of a file stored with the window, in place (":/sheet.jpg"). Not stored, or
// stored compressed: EInvalidGraphic.
std::span<const std::uint8_t> resourceBytes(const QString& name);

// A stored PNG picture with its transparency, as 0xAARRGGBB (the window's icon).
QImage resourceIcon(const QString& name);

// A stored picture as Qt reads it, by the format its suffix names (":/icon/icon-32.png").
QImage resourceImage(const QString& name);
