#pragma once
#include "sign/Bitmap.h"
#include "sign/BmpRefusal.h"

#include <cstdint>
#include <optional>
#include <span>
#include <string>

namespace sign {

// What a read may take, as libspng's image limits: a picture wider, taller or of more
// pixels than these, or a file larger, is refused with EInvalidGraphic ("Image de bitmap
// non valide") from its header or its size, before its pixels are read or allocated.
// The defaults are far beyond any picture the sign can show and keep the largest
// result at 256 MiB.
struct BmpLimits {
    std::int64_t maxWidth = 32768;
    std::int64_t maxHeight = 32768;
    std::int64_t maxPixels = std::int64_t(1) << 26;
    // Larger than any file an acceptable picture needs (32-bit pixels, headers, palette).
    std::uint64_t maxFileBytes = (std::uint64_t(1) << 28) + (std::uint64_t(1) << 20);
};

// An area that shows a picture centred in it, each division truncated toward zero, and
// cut to its edges (the face area shows a face so).
struct ShownArea {
    int width;
    int height;
};

// Reads a whole Windows BMP file. The result is only produced when the whole file
// was read. With `shownIn`, only the part of the picture that shows in that area is
// decoded and kept: drawn centred in the area, it gives the same pixels as the whole
// picture would, and it keeps the whole picture's transparent colour (transparentKey).
// Only a regular file is read, and none waits on anything but the disk. Failures:
//  - the file cannot be opened, or it is a folder, a device, a FIFO or a socket:
//    EFOpenError ("Impossible d'ouvrir le fichier "<full path>". <reason>")
//  - empty, shorter than 14 bytes, or pixel data cut short: EReadError
//  - no "BM" signature, a header that is not acceptable, or beyond `limits`: EInvalidGraphic
// Each EReadError, and each EInvalidGraphic about the file, is also a BmpRefused that
// names the check that refused it.
Bitmap readBmpFile(const std::string& path, const BmpLimits& limits = {},
                   std::optional<ShownArea> shownIn = std::nullopt);

// The same from bytes in memory (EReadError / EInvalidGraphic). An area of no pixels:
// EInvalidGraphic.
Bitmap decodeBmp(std::span<const std::uint8_t> bytes, const BmpLimits& limits = {},
                 std::optional<ShownArea> shownIn = std::nullopt);

// What a face file may be: up to 16 MiB (a 2048 × 2048 picture of 32 bits, or an
// 8192 × 8192 one of 1 bit) and 8192 pixels a side. Only its 132 × 122 part that shows
// in the face area is ever held, so a face takes at most its file's bytes while it is
// read and 64 KB once read.
inline constexpr BmpLimits FaceFileLimits{8192, 8192, std::int64_t(1) << 26, std::uint64_t(16) << 20};

// A face file as the face area shows it: readBmpFile with FaceFileLimits, shown in the
// 132 × 122 face area.
Bitmap readFaceFile(const std::string& path);

} // namespace sign
