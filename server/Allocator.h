#pragma once
// How the C library's allocator is set for the server, so that its resident memory
// stays within a fixed part plus the cache's bound:
//   - two arenas at most: each arena keeps the free memory it was given, so every
//     thread with an arena of its own (the I/O threads, the render threads) would
//     add its own leftovers;
//   - a sign's encoding takes and gives back a few hundred KiB (zlib's window and hash
//     tables, the pictures): up to KeptFreeBytes of free memory stays with an arena
//     rather than going back to the system at every free and faulting in again at the
//     next sign, which costs more than the drawing on a busy server;
//   - blocks of MappedAllocationBytes and more are mapped and unmapped on their own;
//   - free pages in the middle of an arena, which evicted cache entries leave, are
//     handed back to the system (malloc_trim) after every TrimEvery bytes put in the
//     cache.
#include <cstddef>

namespace server {

inline constexpr int MaxArenas = 2;
inline constexpr int KeptFreeBytes = 8 << 20;
inline constexpr int MappedAllocationBytes = 4 << 20;
inline constexpr std::size_t TrimEvery = 16 << 20;

// Called once, before any other thread starts.
void tuneAllocator();

// Counts the bytes put in the cache and, past TrimEvery since the last time, hands the
// allocator's free pages back to the system. Safe on any thread.
void noteCachedBytes(std::size_t bytes) noexcept;

} // namespace server
