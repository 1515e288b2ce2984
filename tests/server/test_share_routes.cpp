// The real server's share pages, oEmbed answers and JSON files: where absolute addresses
// begin with and without --public-url, and the headers that let any site read signs.
#include "Programs.h"
#include "RawHttp.h"

#include <gtest/gtest.h>

namespace {

// Gives the content as it stands in the page, HTML escapes included. It ends at the next quote,
// which holds because a quote inside a value is written &quot;. A missing tag gives an empty
// string, so the comparison fails and shows it.
std::string metaContent(const std::string& html, const std::string& property)
{
    const std::string key = "property=\"" + property + "\" content=\"";
    const std::size_t at = html.find(key);
    if (at == std::string::npos)
        return {};
    const std::size_t start = at + key.size();
    return html.substr(start, html.find('"', start) - start);
}

// A request with its own Host (requestText writes the tests' usual one).
HttpReply askAs(int port, const std::string& host, const std::string& target, const std::string& extra = {},
                const std::string& method = "GET")
{
    RawConnection connection(port);
    // The blank line that ends the headers is added right after extra, so each header passed in
    // extra must bring its own line ending.
    if (!connection.send(method + " " + target + " HTTP/1.1\r\nHost: " + host + "\r\n" + extra + "\r\n"))
        return {};
    // A HEAD answer may announce a length without sending the body, so the reader has to be told.
    // No answer within ten seconds gives a default HttpReply, on which the caller's checks fail.
    return connection.reply(10s, method == "HEAD").value_or(HttpReply{});
}

TEST(ShareRoutes, SignsAndTheJsonAnswersAreOpenToAnyOriginThePageIsNot)
{
    // Started without --public-url, so the Host of each request decides whether addresses can be
    // absolute.
    ServerProcess server({"--faces", sampleFaces(), "--quiet"});
    ASSERT_NE(server.port(), 0) << server.errors();
    const std::string own = "127.0.0.1:" + std::to_string(server.port());
    // The oEmbed row names the share page by its path alone, which is accepted as long as no
    // public URL is set.
    for (const char* target : {"/signe/22/a.png", "/visages.json", "/openapi.json",
                               "/oembed?url=%2Fpancarte%2F22%2Fa&format=json"}) {
        const HttpReply reply = fetch(server.port(), target).value_or(HttpReply{});
        EXPECT_EQ(reply.status, 200) << target << ": " << reply.body;
        EXPECT_EQ(reply.header("access-control-allow-origin"), "*") << target;
    }
    for (const char* target : {"/", "/pancarte/22/a"})
        EXPECT_EQ(askAs(server.port(), own, target).header("access-control-allow-origin"), "")
            << target;
    EXPECT_EQ(fetch(server.port(), "/openapi.json").value_or(HttpReply{}).header("content-type"), "application/json");
    // An oEmbed address naming the server by its own name is ours whatever the Host.
    const HttpReply photo = askAs(server.port(), "evil.example",
                                  "/oembed?url=http%3A%2F%2Flocalhost%3A" + std::to_string(server.port())
                                      + "%2Fpancarte%2F22%2Fa");
    EXPECT_EQ(photo.status, 200) << photo.body;
    // The photo's address starts with the name used in the query, localhost, and not with the Host
    // that was sent.
    EXPECT_NE(photo.body.find("\"url\":\"http://localhost:" + std::to_string(server.port()) + "/signe/22/a.png\""),
              std::string::npos)
        << photo.body;
    EXPECT_EQ(photo.body.find("evil"), std::string::npos);

    // The share page is tagged and revalidated like the page; HEAD gives its headers.
    const HttpReply share = askAs(server.port(), own, "/pancarte/22/a");
    EXPECT_EQ(share.header("content-type"), "text/html; charset=utf-8");
    EXPECT_EQ(share.header("cache-control"), "no-cache");
    EXPECT_EQ(share.header("content-security-policy"), "default-src 'self'");
    EXPECT_EQ(metaContent(share.body, "og:image"), "http://127.0.0.1:" + std::to_string(server.port()) + "/signe/22/a.png");
    // The og: addresses depend on the Host, so a cache must keep one copy of the page for each.
    EXPECT_EQ(share.header("vary"), "Host");
    // Sending the tag back must give 304, which no-cache relies on: the copy is kept, but checked
    // before each use.
    EXPECT_EQ(askAs(server.port(), own, "/pancarte/22/a", "If-None-Match: " + share.header("etag") + "\r\n").status,
              304);
    const HttpReply head = askAs(server.port(), own, "/pancarte/22/a", {}, "HEAD");
    EXPECT_EQ(head.status, 200);
    EXPECT_EQ(head.header("etag"), share.header("etag"));
    EXPECT_TRUE(head.body.empty());
}

TEST(ShareRoutes, ThePublicUrlBeginsEveryAbsoluteAddressWhateverTheHost)
{
    // The public URL is given with a final slash, and the addresses below must still have a single
    // slash after outils.
    ServerProcess server({"--faces", sampleFaces(), "--quiet", "--public-url", "https://pancartes.example/outils/"});
    ASSERT_NE(server.port(), 0) << server.errors();
    // Neither name is one the server would take as its own here: the first is foreign and the
    // second lacks the port.
    for (const char* host : {"evil.example", "localhost"}) {
        const HttpReply share = askAs(server.port(), host, "/pancarte/05/Bravo_!?board=ffff00");
        EXPECT_EQ(share.status, 200);
        EXPECT_EQ(metaContent(share.body, "og:image"), "https://pancartes.example/outils/signe/05/Bravo_!.png?board=FFFF00");
        EXPECT_EQ(metaContent(share.body, "og:url"), "https://pancartes.example/outils/pancarte/05/Bravo_!?board=FFFF00");
        // With a public URL the Host changes nothing in the page, so Vary would only split caches
        // for no gain.
        EXPECT_EQ(share.header("vary"), "");
        EXPECT_EQ(share.body.find("evil"), std::string::npos);
    }
    const HttpReply photo =
        fetch(server.port(), "/oembed?url=https%3A%2F%2Fpancartes.example%2Foutils%2Fpancarte%2F05%2Fa").value_or(HttpReply{});
    EXPECT_EQ(photo.status, 200) << photo.body;
    EXPECT_NE(photo.body.find("\"url\":\"https://pancartes.example/outils/signe/05/a.png\""), std::string::npos)
        << photo.body;
    // The same kind of path got 200 in the test above. Once a public URL is set, the address asked
    // about must begin with it.
    EXPECT_EQ(fetch(server.port(), "/oembed?url=%2Fpancarte%2F05%2Fa").value_or(HttpReply{}).status, 404);
}

} // namespace
