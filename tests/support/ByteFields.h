#pragma once
// The multi-byte fields of the file formats, written and read by hand: little-endian in
// BMP and GIF, big-endian in PNG and JPEG. A read past the end throws std::out_of_range.
#include <cstddef>
#include <cstdint>
#include <vector>

namespace byte_fields {

using Bytes = std::vector<std::uint8_t>;

inline void put16(Bytes& b, std::uint32_t v)
{
    b.push_back(std::uint8_t(v));
    b.push_back(std::uint8_t(v >> 8));
}

inline void put32(Bytes& b, std::uint32_t v)
{
    put16(b, v & 0xFFFF);
    put16(b, v >> 16);
}

// Overwrites the four bytes at `at`, as a test changes one field of a made file.
inline void set32(Bytes& b, std::size_t at, std::uint32_t v)
{
    for (std::size_t i = 0; i < 4; ++i)
        b.at(at + i) = std::uint8_t(v >> (8 * i));
}

inline std::uint16_t le16(const Bytes& b, std::size_t at)
{
    return std::uint16_t(b.at(at) | (b.at(at + 1) << 8));
}

inline std::uint32_t le32(const Bytes& b, std::size_t at)
{
    return le16(b, at) | (std::uint32_t(le16(b, at + 2)) << 16);
}

inline std::uint32_t be32(const Bytes& b, std::size_t at)
{
    return (std::uint32_t(b.at(at)) << 24) | (std::uint32_t(b.at(at + 1)) << 16) | (std::uint32_t(b.at(at + 2)) << 8)
        | b.at(at + 3);
}

} // namespace byte_fields
