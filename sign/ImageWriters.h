#pragma once
#include "sign/Bitmap.h"

#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <sys/types.h>
#include <vector>

namespace sign {

// The save formats, in the order of the format choice.
enum class ExportFormat { Gif = 0, Png = 1, Jpg = 2, Bmp = 3 };

// "Image01.gif", "Image01.png", "Image01.jpg", "Image01.bmp".
const char* exportFileName(ExportFormat format);

// "GIF", "PNG", "JPEG", "BMP".
const char* formatName(ExportFormat format);

// The largest width and height a format holds: GIF's fields are 16 bits (65 535),
// libjpeg takes at most 65 500, PNG 2^31 - 1; a BMP file must count its bytes in 32 bits.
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

// How bytes reach an open file: ::write by default; tests put a failing one in its place.
using WriteFunction = std::function<ssize_t(int fd, const void* data, std::size_t size)>;

// Writes `bytes` to `path` so that an earlier file of that name is only replaced by a
// complete, flushed one: through a temporary file in the same folder (unnamed where
// the system offers it, hidden otherwise), renamed over the target at the end. A new
// file gets the usual permissions (0666 less the umask), a replaced one keeps its own.
// A symbolic link is followed, to the file it names or, when that does not exist yet,
// to where it would be. Only a regular file that may be written (read-only stops even
// root) is replaced; a folder, device, FIFO or socket behind the name is left alone.
// Failures: EFCreateError naming the target's full path (the folder cannot take the
// file, the target is read-only, a folder or not a regular file), EWriteError
// (writing, flushing or the rename failed; nothing is left behind and an earlier file
// keeps its content).
void saveFile(const std::string& path, std::span<const std::uint8_t> bytes,
              const WriteFunction& write = {});

// encode() and saveFile() together.
void writeImageFile(ExportFormat format, const Bitmap& picture, const std::string& path,
                    const WriteFunction& write = {});

} // namespace sign
