/*
 * Loads the numbered faces once and then answers lookups from memory. Each slot ends with either a
 * picture and its digest or a failure text. Pointers and references handed out lead into this
 * object, so they must not be used after it is destroyed or replaced.
 */
#include "server/HeldFaces.h"

#include "server/EntityTag.h"
#include "sign/BmpReader.h"
#include "sign/Errors.h"
#include "sign/FaceTable.h"

#include <exception>
#include <string_view>

namespace server {

namespace {

std::uint64_t digestOf(const sign::Bitmap& face)
{
    const auto bytesOf = [](const auto& value) {
        return std::string_view(reinterpret_cast<const char*>(&value), sizeof value);
    };
    // The dimensions come before the pixels, so a 2x3 and a 3x2 face with the same pixels differ.
    std::uint64_t hash = fnv1a(bytesOf(face.width));
    hash = fnv1a(bytesOf(face.height), hash);
    hash = fnv1a(bytesOf(face.monochrome), hash);
    hash = fnv1a(bytesOf(face.transparentKey.value_or(0)), hash);
    // An absent key was hashed as 0 above; this flag tells it from a real key of 0.
    hash = fnv1a(bytesOf(face.transparentKey.has_value()), hash);
    return fnv1a(std::string_view(reinterpret_cast<const char*>(face.pixels.data()),
                                  face.pixels.size() * sizeof(sign::Pixel)),
                 hash);
}

} // namespace

HeldFaces HeldFaces::read(const std::string& folder)
{
    HeldFaces out;
    for (const sign::FaceEntry& entry : sign::FaceTable) {
        Held& held = out.faces_[std::size_t(entry.number)];
        // Caught per face, so one bad file leaves its digest at 0 and the loop goes on.
        try {
            held.picture = sign::readFaceFile(sign::faceFileIn(folder, entry.number));
            held.digest = digestOf(*held.picture);
        } catch (const std::exception& failure) {
            held.failure = sign::failureText(failure);
        }
    }
    return out;
}

const sign::Bitmap* HeldFaces::picture(int face) const
{
    if (face < 0 || face >= int(faces_.size()) || !faces_[std::size_t(face)].picture)
        return nullptr;
    return &*faces_[std::size_t(face)].picture;
}

const std::string& HeldFaces::failure(int face) const
{
    // A number out of range also gives an empty text, so only picture() tells whether a face is
    // there.
    static const std::string none;
    return face < 0 || face >= int(faces_.size()) ? none : faces_[std::size_t(face)].failure;
}

std::uint64_t HeldFaces::digest(int face) const
{
    return face < 0 || face >= int(faces_.size()) ? 0 : faces_[std::size_t(face)].digest;
}

int HeldFaces::readCount() const
{
    int count = 0;
    for (const Held& held : faces_)
        count += held.picture ? 1 : 0;
    return count;
}

} // namespace server
