#pragma once
#include "sign/Bitmap.h"
#include "sign/SaveFile.h"

#include <cstdint>
#include <string>
#include <vector>

namespace sign {

// The save formats: the first four in the order of the window's format choice, which
// offers no more; WebP is named by the other doors (an extension, a format's name).
enum class ExportFormat { Gif = 0, Png = 1, Jpg = 2, Bmp = 3, Webp = 4 };

// Every format, in the order the doors list them.
inline constexpr ExportFormat AllFormats[] = {ExportFormat::Gif, ExportFormat::Png, ExportFormat::Jpg,
                                              ExportFormat::Bmp, ExportFormat::Webp};

// "Image01.gif", "Image01.png", "Image01.jpg", "Image01.bmp", "Image01.webp".
const char* exportFileName(ExportFormat format);

// "GIF", "PNG", "JPEG", "BMP", "WebP".
const char* formatName(ExportFormat format);

// The largest width and height a format holds: GIF's fields are 16 bits (65 535),
// libjpeg takes at most 65 500, PNG 2^31 - 1, WebP 14 bits (16 383); a BMP file must
// count its bytes in 32 bits.
std::int64_t maxSide(ExportFormat format);

// Refuses, before anything is encoded, a picture that the format cannot hold: empty
// (0 × 0, or 0 in one direction) or wider or taller than maxSide (EInvalidGraphic "Le
// format GIF ne peut pas contenir une image de 70000 × 10 pixels"), or a Bitmap whose
// fields disagree (EInvalidGraphic "Image de bitmap non valide").
void requireWritable(ExportFormat format, const Bitmap& picture);

// Each encoder turns a picture into the complete bytes of its file, after
// requireWritable. A failure of the format's library: Exception with its message; no
// memory: std::bad_alloc.
std::vector<std::uint8_t> encodeGif(const Bitmap& picture);
std::vector<std::uint8_t> encodePng(const Bitmap& picture);
std::vector<std::uint8_t> encodeJpeg(const Bitmap& picture);
std::vector<std::uint8_t> encodeBmp(const Bitmap& picture);
std::vector<std::uint8_t> encode(ExportFormat format, const Bitmap& picture);

// encode() and a save with the default rules (saveFile): the file is replaced only by a
// complete one, or left as it was.
void writeImageFile(ExportFormat format, const Bitmap& picture, const std::string& path);

} // namespace sign
