// The share address and what it answers: the same sign as the PNG address, read by the
// same reader; the page's tags with every piece of the request escaped; where absolute
// addresses begin, and relative ones from the page's depth; the oEmbed query and its
// refusals.
#include "server/SharePage.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using namespace server;

// Reads an image address into its sign. A refusal is recorded against the target and a default
// SignRequest comes back, so the caller's own comparison still runs instead of std::get throwing.
SignRequest signAt(std::string_view target)
{
    SignUrl read = parseSignUrl(target);
    EXPECT_TRUE(std::holds_alternative<SignRequest>(read)) << target;
    return std::holds_alternative<SignRequest>(read) ? std::get<SignRequest>(read) : SignRequest{};
}

TEST(ShareLinks, AShareAddressNamesThePngSignAndComesBackTheSame)
{
    struct Case {
        const char* share;
        const char* sign;      // the PNG address of the same sign
        const char* canonical; // the share address written back
        const char* maker;     // the sign maker page's fragment
    };
    // Second row traced: face 5 is written back as 05, %23ffff00 loses its # and goes to upper
    // case as FFFF00, and x=1, which says nothing about the sign, is dropped. The canonical
    // address and the maker's fragment end in the same text; the start before it differs.
    const Case table[] = {
        {"/pancarte/22/Salut/les_amis", "/signe/22/Salut/les_amis.png", "/pancarte/22/Salut/les_amis",
         "#22/Salut/les_amis"},
        {"/pancarte/5/a?board=%23ffff00&x=1", "/signe/05/a.png?board=FFFF00", "/pancarte/05/a?board=FFFF00",
         "#05/a?board=FFFF00"},
        {"/pancarte/22/", "/signe/22/.png", "/pancarte/22/", "#22/"},
        // A line may end as an extension would: the share address has none of its own.
        {"/pancarte/22/photo.png/~q", "/signe/22/photo.png/~q.png", "/pancarte/22/photo.png/~q", "#22/photo.png/~q"},
        {"/pancarte/01/%C3%A9t%C3%A9", "/signe/01/%C3%A9t%C3%A9.png", "/pancarte/01/%C3%A9t%C3%A9",
         "#01/%C3%A9t%C3%A9"},
    };
    for (const Case& c : table) {
        const SignUrl read = parseShareUrl(c.share);
        // The std::get below would throw on a refusal, so the test stops here and names the
        // address.
        ASSERT_TRUE(std::holds_alternative<SignRequest>(read)) << c.share;
        const SignRequest& request = std::get<SignRequest>(read);
        // A share address names no format, yet its sign must equal the one read from the .png
        // address.
        EXPECT_EQ(request, signAt(c.sign)) << c.share;
        EXPECT_EQ(shareTarget(request), c.canonical);
        EXPECT_EQ(makerFragment(request), c.maker);
        // The address written back must read as the same sign, or a link copied from the page
        // would lead to another one.
        EXPECT_EQ(parseShareUrl(shareTarget(request)), read);
    }
}

TEST(ShareLinks, AShareAddressIsRefusedAsTheSignsAre)
{
    // The last row takes its refusal from parseSignUrl itself: a wrong colour must give the same
    // status and text by either address, without the text being copied here.
    const std::pair<const char*, Refusal> table[] = {
        {"/pancarte/22", {404, "adresse inconnue : une pancarte à partager s'écrit /pancarte/NN/ligne1/ligne2"}},
        {"/pancarte", {404, "adresse inconnue : une pancarte à partager s'écrit /pancarte/NN/ligne1/ligne2"}},
        {"/pancarte/18/a", {404, "le visage « 18 » n'existe pas : les visages vont de 01 à 16 et de 20 à 27"}},
        {"/pancarte/22/a~x", {400, "la ligne 1 contient « ~x » : après ~ viennent q (?), s (/), h (#), p (%) ou ~"}},
        {"/pancarte/22/a?board=zz", std::get<Refusal>(parseSignUrl("/signe/22/a.png?board=zz"))},
    };
    // Whole SignUrl values are compared, so status and text both count, and a sign read where a
    // refusal was due fails the row without throwing.
    for (const auto& [target, refusal] : table)
        EXPECT_EQ(parseShareUrl(target), SignUrl(refusal)) << target;
    // The prefix is 13 bytes, so the target is 13 past the bound. Its line is also far over 23
    // units, which would be a 400: the length of the target has to be judged first.
    EXPECT_EQ(std::get<Refusal>(parseShareUrl("/pancarte/22/" + std::string(MaxTargetBytes, 'a'))).status, 414);
}

TEST(ShareLinks, ThePageCarriesTheTagsAndEscapesWhatTheRequestWrote)
{
    // Once decoded, the lines are <b>"x' and &amp; with its semicolon. The second already looks
    // like an HTML entity, so it shows whether the page escapes the ampersand again.
    const SignRequest request = std::get<SignRequest>(parseShareUrl("/pancarte/22/%3Cb%3E%22x%27/%26amp;"));
    const std::string html = sharePageHtml(request, "https://p.example", "../../../", "/renvoi.0123.js");
    // Each value is escaped for where it stands. The address keeps ' and & as they are, and HTML
    // then writes them &#39; and &amp;. Inside the oEmbed query the whole share address is
    // percent-encoded once more, so %3C becomes %253C. The title joins the two lines with a space.
    // Even with a base given, the picture, the link and the script start from the relative root.
    for (const char* tag : {
             "<meta property=\"og:image\" content=\"https://p.example/signe/22/%3Cb%3E%22x&#39;/&amp;amp;.png\">",
             "<meta property=\"og:image:width\" content=\"132\">",
             "<meta property=\"og:image:height\" content=\"122\">",
             "<meta property=\"og:image:type\" content=\"image/png\">",
             "<meta property=\"og:title\" content=\"&lt;b&gt;&quot;x&#39; &amp;amp;\">",
             "<meta property=\"og:url\" content=\"https://p.example/pancarte/22/%3Cb%3E%22x&#39;/&amp;amp;\">",
             "<meta name=\"twitter:card\" content=\"summary_large_image\">",
             "<link rel=\"alternate\" type=\"application/json+oembed\" "
             "href=\"https://p.example/oembed?url=https%3A%2F%2Fp.example%2Fpancarte%2F22%2F%253Cb%253E%2522x%27%2F%26amp%3B"
             "&amp;format=json\"",
             "<img src=\"../../../signe/22/%3Cb%3E%22x&#39;/&amp;amp;.png\"",
             "<a id=\"ouvrir\" href=\"../../../#22/%3Cb%3E%22x&#39;/&amp;amp;\">",
             "<script src=\"../../../renvoi.0123.js\" defer></script>",
         })
        EXPECT_NE(html.find(tag), std::string::npos) << tag << "\n" << html;
    // The tags above prove the places they name; this one covers the rest of the page, where the
    // line must not appear as markup either.
    EXPECT_EQ(html.find("<b>"), std::string::npos);
    EXPECT_NE(descriptionOf(request).find("visage 22"), std::string::npos);
}

// Behind a proxy that adds a prefix the server never sees, every address of a share page
// must hold from where the page is: relative to it, unless a public base is known.
TEST(ShareLinks, WithoutABaseThePageWritesEveryAddressFromItsOwnDepth)
{
    // One ../ for each slash after the first: /pancarte/22/a// has five slashes and climbs four
    // levels. Empty segments count because a browser counts them when it resolves a relative
    // address, while %2F does not, being part of a segment.
    const std::pair<const char*, const char*> roots[] = {
        {"/pancarte/22/Salut", "../../"},
        {"/pancarte/22/Salut/les_amis", "../../../"},
        {"/pancarte/22/", "../../"},
        {"/pancarte/22/a//", "../../../../"},
        {"/pancarte/22/a%2Fb", "../../"},
        {"/", "./"},
    };
    for (const auto& [path, root] : roots)
        EXPECT_EQ(rootFrom(path), root) << path;

    const SignRequest request = std::get<SignRequest>(parseShareUrl("/pancarte/22/Salut?board=ffff00"));
    // An empty base means that no absolute address is known, so the og: tags start from the root
    // too.
    const std::string html = sharePageHtml(request, "", "../../", "/renvoi.0123.js");
    for (const char* tag : {
             "<meta property=\"og:url\" content=\"../../pancarte/22/Salut?board=FFFF00\">",
             "<meta property=\"og:image\" content=\"../../signe/22/Salut.png?board=FFFF00\">",
             "<link rel=\"canonical\" href=\"../../pancarte/22/Salut?board=FFFF00\">",
             // The address asked about is the server's own path: it reads it behind any prefix.
             "href=\"../../oembed?url=%2Fpancarte%2F22%2FSalut%3Fboard%3DFFFF00&amp;format=json\"",
             "<img src=\"../../signe/22/Salut.png?board=FFFF00\"",
             "<a id=\"ouvrir\" href=\"../../#22/Salut?board=FFFF00\">",
             "<script src=\"../../renvoi.0123.js\" defer></script>",
         })
        EXPECT_NE(html.find(tag), std::string::npos) << tag << "\n" << html;
    // An attribute value starting with a slash would resolve from the host's root and lose the
    // proxy's prefix.
    EXPECT_EQ(html.find("\"/"), std::string::npos) << html;
    // The JSON takes no root: its addresses start with ./ because /oembed itself sits at the top
    // level.
    EXPECT_EQ(oembedJson(request, ""),
              "{\"version\":\"1.0\",\"type\":\"photo\",\"url\":\"./signe/22/Salut.png?board=FFFF00\","
              "\"width\":132,\"height\":122,\"title\":\"Salut\",\"provider_name\":\"Vesk-Mivalys2\","
              "\"provider_url\":\"./\"}\n");
}

TEST(ShareLinks, OnlyTheServersOwnHostMakesAbsoluteAddresses)
{
    const std::vector<std::string> own = ownHostNames("127.0.0.1", 8080);
    EXPECT_EQ(own, (std::vector<std::string>{"127.0.0.1:8080", "localhost:8080", "127.0.0.1:8080"}));
    // [::] means every interface and is no name a client could ask for, so the loopback names
    // stand in its place. An address that is not loopback, as in the next check, gives itself
    // alone.
    EXPECT_EQ(ownHostNames("[::]", 81), (std::vector<std::string>{"localhost:81", "[::1]:81"}));
    EXPECT_EQ(ownHostNames("192.0.2.7", 80), (std::vector<std::string>{"192.0.2.7:80"}));
    // Columns are the public URL, the Host received and the base expected. Host names match in
    // either case and come out in lower case; another port is another host. An unknown or empty
    // Host gives an empty base, hence relative addresses, and a public URL wins over whatever Host
    // came.
    const std::tuple<const char*, const char*, const char*> table[] = {
        {"", "127.0.0.1:8080", "http://127.0.0.1:8080"},
        {"", "LOCALHOST:8080", "http://localhost:8080"},
        {"", "evil.example", ""},
        {"", "127.0.0.1:8081", ""},
        {"", "", ""},
        {"https://p.example", "evil.example", "https://p.example"},
    };
    for (const auto& [publicUrl, host, base] : table)
        EXPECT_EQ(addressBase(publicUrl, host, own), base) << host;
}

TEST(ShareLinks, TheOembedQueryNamesOneOfOurSignsOrIsRefused)
{
    const std::string base = "https://p.example";
    // The first row names a good sign, so its 501 comes from the format alone. p.example.evil
    // starts with the base as text, which shows that the base must end where the host does. The
    // sign is 132 by 122: a maxwidth of 100 or a maxheight of 121 is too small for it.
    const std::pair<std::string, int> refused[] = {
        {"url=https%3A%2F%2Fp.example%2Fpancarte%2F22%2Fa&format=xml", 501},
        {"format=json", 400},
        {"url=", 400},
        {"url=https%3A%2F%2Fother.example%2Fpancarte%2F22%2Fa", 404},
        {"url=https%3A%2F%2Fp.example.evil%2Fpancarte%2F22%2Fa", 404},
        {"url=https%3A%2F%2Fp.example%2F", 404},
        {"url=https%3A%2F%2Fp.example%2Fpancarte%2F18%2Fa", 404},
        {"url=https%3A%2F%2Fp.example%2Fpancarte%2F22%2Fa&maxwidth=100", 404},
        {"url=https%3A%2F%2Fp.example%2Fpancarte%2F22%2Fa&maxheight=121", 404},
    };
    for (const auto& [query, status] : refused) {
        const SignUrl read = readOembedQuery(query, base);
        ASSERT_TRUE(std::holds_alternative<Refusal>(read)) << query;
        EXPECT_EQ(std::get<Refusal>(read).status, status) << query;
    }
    // A maxwidth of exactly 132 still fits. The second row is an image address, not
    // percent-encoded: it is taken as well, keeps its gif format and loses its fragment.
    const std::pair<std::string, const char*> taken[] = {
        {"url=https%3A%2F%2Fp.example%2Fpancarte%2F22%2Fa%3Fboard%3DFFFF00&format=json&maxwidth=132",
         "/signe/22/a.png?board=FFFF00"},
        {"url=https://p.example/signe/22/a.gif#x", "/signe/22/a.gif"},
    };
    for (const auto& [query, sign] : taken)
        EXPECT_EQ(readOembedQuery(query, base), SignUrl(signAt(sign))) << query;
    // A public base with a path: a proxy's prefix, on every address and in what is read.
    const std::string prefixed = "https://p.example/pancartes";
    EXPECT_EQ(readOembedQuery("url=https%3A%2F%2Fp.example%2Fpancartes%2Fpancarte%2F22%2Fa", prefixed),
              SignUrl(signAt("/signe/22/a.png")));
    // The same host without the prefix is outside the public base, so the sign is not ours.
    EXPECT_EQ(std::get<Refusal>(readOembedQuery("url=https%3A%2F%2Fp.example%2Fpancarte%2F22%2Fa", prefixed)).status,
              404);
    const std::string underPrefix = oembedJson(signAt("/signe/22/a.png"), prefixed);
    EXPECT_NE(underPrefix.find("\"url\":\"https://p.example/pancartes/signe/22/a.png\""), std::string::npos);
    EXPECT_NE(underPrefix.find("\"provider_url\":\"https://p.example/pancartes/\""), std::string::npos);
    // The sign was read from a .bmp address but the photo's url ends in .png. In the title ~q is
    // shown as ? and the quote is escaped for JSON.
    const std::string json = oembedJson(signAt("/signe/22/a~q%22.bmp"), base);
    EXPECT_EQ(json, "{\"version\":\"1.0\",\"type\":\"photo\",\"url\":\"https://p.example/signe/22/a~q%22.png\","
                    "\"width\":132,\"height\":122,\"title\":\"a?\\\"\",\"provider_name\":\"Vesk-Mivalys2\","
                    "\"provider_url\":\"https://p.example/\"}\n");
}

} // namespace
