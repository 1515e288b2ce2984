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

// Each encoder turns a picture into the complete bytes of its file.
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
