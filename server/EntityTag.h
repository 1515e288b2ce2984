#pragma once
// Entity tags: the same answer gets the same tag on every instance of the server, so
// that caches in front of several of them agree, and a client's If-None-Match is
// answered without drawing anything.
#include <cstdint>
#include <string>
#include <string_view>

namespace server {

// FNV-1a, 64 bits: a fixed function, the same on every machine and in every run.
std::uint64_t fnv1a(std::string_view bytes, std::uint64_t hash = 0xcbf29ce484222325ull);

// The tag of a sign: its canonical address, the program's version and the digest of
// the face it is drawn with (a face file replaced gives new tags). Quoted, as HTTP
// wants it: "\"5f0c…\"".
std::string signTag(std::string_view canonicalTarget, std::string_view version, std::uint64_t faceDigest);

// The tag of fixed bytes (a page of the server).
std::string contentTag(std::string_view bytes);

// Whether an If-None-Match header holds `tag`: "*", or a list of tags separated by
// commas, compared weakly (W/"x" matches "x").
bool noneMatchHolds(std::string_view ifNoneMatch, std::string_view tag);

// An item of a header's list without the spaces and tabs around it.
std::string_view trimmed(std::string_view text);

} // namespace server
