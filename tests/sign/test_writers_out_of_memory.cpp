// The writers when memory runs out at any allocation, above all inside the C libraries'
// output callbacks: the failure comes back as std::bad_alloc after the library has
// returned, never unwinding through its frames (under AddressSanitizer a library state
// left behind shows as a leak), and the next picture is written as always.
#include "sign/ImageWriters.h"
#include "sign/ScaledWriters.h"
#include "sign/WebpWriter.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>

namespace {

// Allocations still allowed before the next one fails; negative: none fails.
std::atomic<long> allocationsLeft{-1};

void* allocate(std::size_t size)
{
    for (long left = allocationsLeft.load(); left >= 0;) {
        if (left == 0)
            throw std::bad_alloc();
        if (allocationsLeft.compare_exchange_weak(left, left - 1))
            break;
    }
    if (void* p = std::malloc(size ? size : 1))
        return p;
    throw std::bad_alloc();
}

} // namespace

// The program's allocations go through here in this test program only.
void* operator new(std::size_t size) { return allocate(size); }
void* operator new[](std::size_t size) { return allocate(size); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }

using namespace sign;

TEST(ImageWriters, RunningOutOfMemoryAtAnyAllocationIsABadAllocAndNothingElse)
{
    // Small and of at most 256 colours, so the GIF's quantiser keeps to its quick exact
    // road; noisy enough that every writer's output takes several appends.
    Bitmap picture(48, 40);
    for (int y = 0; y < picture.height; ++y)
        for (int x = 0; x < picture.width; ++x)
            picture.at(x, y) = rgb((x * 7 + y) % 8 * 32, (y * 5 + x * 3) % 8 * 32, (x * y) % 4 * 80);
    using Encoder = std::vector<std::uint8_t> (*)(const Bitmap&);
    const struct {
        const char* name;
        Encoder encode;
    } writers[] = {
        {"GIF", encodeGif},
        {"PNG", encodePng},
        {"JPEG", encodeJpeg},
        {"BMP", encodeBmp},
        {"WebP", encodeWebp},
        {"GIF x2", [](const Bitmap& p) { return encodeGifScaled(p, 2); }},
        {"PNG x3", [](const Bitmap& p) { return encodeScaled(ExportFormat::Png, p, 3); }},
    };
    for (const auto& writer : writers) {
        SCOPED_TRACE(writer.name);
        const std::vector<std::uint8_t> expected = writer.encode(picture);
        int failures = 0;
        for (long allowed = 0;; ++allowed) {
            ASSERT_LT(allowed, 100000) << "never written";
            allocationsLeft = allowed;
            try {
                const std::vector<std::uint8_t> bytes = writer.encode(picture);
                allocationsLeft = -1;
                EXPECT_EQ(bytes, expected) << "after " << allowed << " allocations";
                break;
            } catch (const std::bad_alloc&) {
                allocationsLeft = -1;
                ++failures;
            }
        }
        EXPECT_GT(failures, 0);
        EXPECT_EQ(writer.encode(picture), expected);
    }
}
