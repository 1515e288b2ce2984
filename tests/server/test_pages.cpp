// The page's files as the server holds them: which form goes to which client, and the
// files the build made: each gzip form the same bytes, each name held by the page.
#include "server/Answers.h"
#include "server/Pages.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <string>

namespace {

using server::Page;
using server::Pages;

TEST(Pages, GzipGoesOnlyToClientsThatTakeIt)
{
    // The coding is matched as a whole word in any letter case, with x-gzip and * also accepted. A
    // weight of zero refuses it however many decimals are written, while 0.001 still accepts it.
    const struct {
        const char* acceptEncoding;
        bool gzip;
    } cases[] = {
        {"", false},
        {"gzip", true},
        {"gzip, deflate, br, zstd", true},
        {"br;q=1.0, GZIP;q=0.5", true},
        {"deflate, x-gzip", true},
        {"*", true},
        {"identity", false},
        {"br", false},
        {"gzip;q=0", false},
        {"gzip; q=0.000, br", false},
        {"gzip;q=0.001", true},
        {"gzipped", false},
        {" gzip ", true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(server::acceptsGzip(c.acceptEncoding), c.gzip) << '"' << c.acceptEncoding << '"';
}

std::string gunzipped(const std::string& bytes)
{
    z_stream stream{};
    // 15 is the largest window; adding 16 makes zlib expect a gzip header and trailer, so a bare
    // zlib stream would fail.
    EXPECT_EQ(inflateInit2(&stream, 15 + 16), Z_OK);
    // Room for 1 MiB: inflate is called once, so a longer text would not reach Z_STREAM_END and
    // the check would fail.
    std::string out(1 << 20, '\0');
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.data()));
    stream.avail_in = uInt(bytes.size());
    stream.next_out = reinterpret_cast<Bytef*>(out.data());
    stream.avail_out = uInt(out.size());
    EXPECT_EQ(inflate(&stream, Z_FINISH), Z_STREAM_END);
    out.resize(stream.total_out);
    inflateEnd(&stream);
    return out;
}

TEST(Pages, TheBuildsFilesAreWholeAndNamedByTheirContent)
{
    const Pages pages = Pages::load();
    const Page* html = pages.find("/");
    ASSERT_NE(html, nullptr);
    EXPECT_STREQ(html->cacheControl, server::PageCacheControl);
    ASSERT_NE(pages.find("/visages.json"), nullptr);
    EXPECT_NE(pages.find("/visages.json")->bytes.find("\"label\":\"Visage 05, le pingouin\""), std::string::npos);

    // Every file the page names is served, kept a year, under a name the page holds.
    int named = 0;
    for (const char* start : {"href=\"", "src=\""}) {
        for (std::size_t at = html->bytes.find(start); at != std::string::npos; at = html->bytes.find(start, at + 1)) {
            const std::size_t from = at + std::string(start).size();
            std::string path = html->bytes.substr(from, html->bytes.find('"', from) - from);
            // Relative names get the leading slash that the paths given to find begin with.
            if (path.empty() || path[0] != '/')
                path = "/" + path;
            const Page* file = pages.find(path);
            // A name the server does not hold is passed over here; the count after the loops is
            // what notices a missing file.
            if (!file || path == "/" || path == "/visages.json")
                continue;
            ++named;
            EXPECT_STREQ(file->cacheControl, server::FingerprintedCacheControl) << path;
        }
    }
    EXPECT_EQ(named, 3); // the style sheet, the script, the icon

    for (const char* path : {"/", "/visages.json"}) {
        const Page& page = *pages.find(path);
        ASSERT_TRUE(page.gzipped) << path;
        // Addresses are compared, not contents: servedForm returns a reference to the form that
        // `pages` holds.
        EXPECT_EQ(&server::servedForm(page, "gzip, br"), page.gzipped.get());
        EXPECT_EQ(&server::servedForm(page, "br"), &page);
        EXPECT_STREQ(page.gzipped->encoding, "gzip");
        // Two forms with one tag could be taken for each other by a cache.
        EXPECT_NE(page.gzipped->tag, page.tag);
        EXPECT_LT(page.gzipped->bytes.size(), page.bytes.size());
        EXPECT_EQ(gunzipped(page.gzipped->bytes), page.bytes) << path;
    }
}

} // namespace
