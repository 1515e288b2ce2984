#pragma once
#include "sign/Bitmap.h"

#include <cstdint>
#include <span>
#include <string>

namespace sign {

// Reads a whole Windows BMP file. The result is only produced when the whole file
// was read; failures:
//  - the file cannot be opened: EFOpenError ("Impossible d'ouvrir le fichier ...")
//  - empty, shorter than 14 bytes, or pixel data cut short: EReadError
//  - no "BM" signature, or a header that is not acceptable: EInvalidGraphic
Bitmap readBmpFile(const std::string& path);

// The same from bytes in memory (EReadError / EInvalidGraphic).
Bitmap decodeBmp(std::span<const std::uint8_t> bytes);

} // namespace sign
