#pragma once
// The faces of the sheet, read when the server starts (and again when it is asked to
// reload) and held in memory: the requests read no file, whatever their addresses.
#include "sign/Bitmap.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>

namespace server {

class HeldFaces {
public:
    // Reads the 24 faces of `folder` (01.bmp to 16.bmp, 20.bmp to 27.bmp) with the
    // window's own bounded face reader. A face that cannot be read is kept as its
    // failure: its signs are refused, the others are made.
    static HeldFaces read(const std::string& folder);

    // The face as the face area shows it; nullptr when it could not be read (or no
    // face bears that number).
    const sign::Bitmap* picture(int face) const;
    // Why the face could not be read (the reader's French text); empty when it was.
    const std::string& failure(int face) const;
    // A digest of the face's pixels, for the signs' entity tags.
    std::uint64_t digest(int face) const;
    // How many of the 24 faces were read.
    int readCount() const;

private:
    struct Held {
        std::optional<sign::Bitmap> picture;
        std::string failure;
        std::uint64_t digest = 0;
    };
    // Indexed by face number (0 to 27); the numbers that no face bears stay empty.
    std::array<Held, 28> faces_;
};

} // namespace server
