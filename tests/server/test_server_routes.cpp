// The real server on a free port: every route, the answers' headers, conditional
// requests, HEAD, and every refusal with its status and French text.
#include "Programs.h"
#include "RawHttp.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>

namespace {

// One server process serves all the tests of this fixture, through a static pointer, so whatever
// it keeps in memory carries over from one test to the next. No test here may stop it or rely on
// being the first to ask for a sign.
class Routes : public ::testing::Test {
protected:
    static void SetUpTestSuite() { server = new ServerProcess({"--faces", sampleFaces(), "--quiet"}); }
    // The pointer goes back to null so that nothing dangling is left if the suite is set up again
    // in the same process, as with --gtest_repeat.
    static void TearDownTestSuite()
    {
        delete server;
        server = nullptr;
    }
    // Port 0 means the server did not come up. A fatal failure in SetUp keeps the test body from
    // running, so each test then reports the server's own messages instead of a string of failed
    // requests.
    void SetUp() override { ASSERT_NE(server->port(), 0) << server->errors(); }

    // Extra headers are passed as raw lines, each ending in \r\n. A missing reply is recorded as a
    // failure and replaced by an empty HttpReply, so callers can read the result without checking
    // it first. ASSERT_TRUE would not compile here, as it needs a function returning void.
    static HttpReply get(const std::string& target, const std::string& headers = {},
                         const std::string& method = "GET")
    {
        const std::optional<HttpReply> reply = fetch(server->port(), target, headers, method);
        EXPECT_TRUE(reply) << method << " " << target;
        return reply.value_or(HttpReply{});
    }

    static ServerProcess* server;
};
ServerProcess* Routes::server = nullptr;

TEST_F(Routes, ASignIsAnsweredWithTheHeadersOfItsFormat)
{
    // The magic column holds the first bytes of each file format, which shows that the body really
    // is in the format asked for and not merely labelled so.
    const struct {
        const char* extension;
        const char* type;
        std::string magic;
    } formats[] = {
        {"gif", "image/gif", "GIF8"},
        {"png", "image/png", "\x89PNG"},
        {"jpg", "image/jpeg", "\xff\xd8\xff"},
        {"bmp", "image/bmp", "BM"},
    };
    for (const auto& format : formats) {
        const HttpReply reply = get(std::string("/signe/22/Salut/les_amis.") + format.extension);
        EXPECT_EQ(reply.status, 200) << format.extension;
        EXPECT_EQ(reply.header("content-type"), format.type);
        EXPECT_EQ(reply.body.rfind(format.magic, 0), 0u) << format.extension;
        EXPECT_EQ(reply.header("cache-control"), "public, max-age=31536000, immutable");
        EXPECT_EQ(reply.header("x-content-type-options"), "nosniff");
        // The suggested file name is the same for every sign; only its extension follows the
        // format.
        EXPECT_EQ(reply.header("content-disposition"),
                  std::string("inline; filename=\"Image01.") + format.extension + "\"");
        const std::string tag = reply.header("etag");
        // 18 characters are two quotes around 16. Starting with a quote also rules out a weak tag,
        // which would start with W/.
        EXPECT_EQ(tag.size(), 18u) << tag;
        EXPECT_EQ(tag.front(), '"');
    }
}

TEST_F(Routes, OneSignHasOneAnswerWhateverItsAddressSays)
{
    // The variants below differ from this address only in spelling: 5 for 05, %20 or %5F for the
    // underscore, lower-case hex digits, ffff00 or %23FFFF00 for the colour, and an unknown
    // parameter that is ignored. The last one repeats it exactly.
    const HttpReply plain = get("/signe/05/Bravo_toi/%C3%A0_20h.png?board=FFFF00");
    ASSERT_EQ(plain.status, 200);
    for (const char* same : {"/signe/5/Bravo_toi/%C3%A0_20h.png?board=ffff00",
                             "/signe/05/Bravo%20toi/%c3%a0%5F20h.png?board=%23FFFF00&utm=x",
                             "/signe/05/Bravo_toi/%C3%A0_20h.png?board=FFFF00"}) {
        const HttpReply reply = get(same);
        EXPECT_EQ(reply.status, 200) << same;
        EXPECT_EQ(reply.header("etag"), plain.header("etag")) << same;
        EXPECT_EQ(reply.body, plain.body) << same;
    }
    // Without the board colour it is another sign. This guards the loop above, which a tag that
    // never changed would also pass.
    const HttpReply other = get("/signe/05/Bravo_toi/%C3%A0_20h.png");
    EXPECT_NE(other.header("etag"), plain.header("etag"));
    EXPECT_NE(other.body, plain.body);
}

TEST_F(Routes, HeadGivesTheHeadersOfGetAndNoBody)
{
    const HttpReply full = get("/signe/27/T%C3%AAte.gif");
    const HttpReply head = get("/signe/27/T%C3%AAte.gif", {}, "HEAD");
    EXPECT_EQ(head.status, 200);
    EXPECT_TRUE(head.body.empty());
    for (const char* name : {"content-type", "etag", "cache-control", "content-length", "content-disposition"})
        EXPECT_EQ(head.header(name), full.header(name)) << name;
    // A HEAD answer announces the size of the body that GET would send, though it sends none.
    EXPECT_EQ(head.header("content-length"), std::to_string(full.body.size()));
    // Refusals too.
    const HttpReply refusedHead = get("/signe/18/a.png", {}, "HEAD");
    EXPECT_EQ(refusedHead.status, 404);
    EXPECT_TRUE(refusedHead.body.empty());
}

TEST_F(Routes, ATagTheClientHoldsIsAnswered304WithoutABody)
{
    const HttpReply first = get("/signe/22/Encore.png");
    const std::string tag = first.header("etag");
    // An empty tag would make the If-None-Match lines built below meaningless, so the test stops
    // here.
    ASSERT_FALSE(tag.empty());
    // The header's lines, as a client sends them: one tag, a list, a weak tag, any, and a
    // list over two lines.
    for (const std::string& held : {tag, "\"autre\", " + tag, "W/" + tag, std::string("*"),
                                    "\"autre\"\r\nIf-None-Match: " + tag}) {
        // The held text goes straight after the field name. The last one contains its own line
        // break and second field name, so the request then carries two If-None-Match lines, which
        // must be read as one list.
        const HttpReply reply = get("/signe/22/Encore.png", "If-None-Match: " + held + "\r\n");
        EXPECT_EQ(reply.status, 304) << held;
        EXPECT_TRUE(reply.body.empty());
        // A 304 repeats the tag and the caching rule, so the client can go on using its copy under
        // the same terms.
        EXPECT_EQ(reply.header("etag"), tag);
        EXPECT_EQ(reply.header("cache-control"), "public, max-age=31536000, immutable");
    }
    // Another sign's tag is no match.
    const std::string otherTag = get("/signe/22/Encore_une.png").header("etag");
    EXPECT_EQ(get("/signe/22/Encore.png", "If-None-Match: " + otherTag + "\r\n").status, 200);
    // A server that answered 304 to any If-None-Match would pass the loop above; these two
    // requests, with tags that do not fit, would catch it.
    EXPECT_EQ(get("/signe/22/Encore.png", "If-None-Match: \"autre\"\r\n").status, 200);
}

TEST_F(Routes, HealthzAndThePageOfExamples)
{
    const HttpReply health = get("/healthz");
    EXPECT_EQ(health.status, 200);
    EXPECT_EQ(health.body, "ok\n");
    EXPECT_EQ(health.header("content-type"), "text/plain; charset=utf-8");

    const HttpReply page = get("/");
    EXPECT_EQ(page.status, 200);
    EXPECT_EQ(page.header("content-type"), "text/html; charset=utf-8");
    EXPECT_EQ(page.header("content-security-policy"), "default-src 'self'");
    EXPECT_EQ(page.header("x-content-type-options"), "nosniff");
    EXPECT_NE(page.body.find("<html lang=\"fr\">"), std::string::npos);
    EXPECT_NE(page.body.find("/signe/22/Salut/les_amis.png"), std::string::npos);
    // The page carries a tag of its own and honours it as signs do.
    EXPECT_EQ(get("/", "If-None-Match: " + page.header("etag") + "\r\n").status, 304);
    // Every example the page shows is a sign the server makes.
    for (std::size_t at = page.body.find("<img src=\""); at != std::string::npos;
         at = page.body.find("<img src=\"", at + 1)) {
        // 10 is the length of <img src=" so start is the first character of the address. With the
        // tag at 0 and /signe/22/a.png inside, start is 10, the closing quote is at 25 and 15
        // characters are taken.
        const std::size_t start = at + 10;
        std::string target = page.body.substr(start, page.body.find('"', start) - start);
        // The address is escaped for HTML, where & is written &amp;, but a request needs the bare
        // character. Each pass shortens the text by four characters, so the loop ends.
        for (std::size_t amp; (amp = target.find("&amp;")) != std::string::npos;)
            target.replace(amp, 5, "&");
        EXPECT_EQ(get(target).status, 200) << target;
    }
}

TEST_F(Routes, EveryRefusalHasItsStatusAndAShortFrenchText)
{
    // The target is a std::string because two rows build theirs at run time. Both are over the
    // 2048 bytes allowed, and the last shows that the query counts towards the limit, even on a
    // path that exists. The row of 24 letters is one past the 23 a line may have.
    const struct {
        std::string target;
        int status;
        const char* text;
    } table[] = {
        {"/nulle/part", 404, "adresse inconnue : une pancarte s'écrit /signe/NN/ligne1/ligne2.png"},
        {"/signe/18/a.png", 404, "le visage « 18 » n'existe pas : les visages vont de 01 à 16 et de 20 à 27"},
        {"/signe/22/a.tiff", 404, "le format « tiff » n'existe pas : gif, png, jpg, bmp ou webp"},
        {"/signe/22/a.png?scale=5", 400, "Agrandissement non valide : « 5 » (de 1 à 4)"},
        {"/signe/05/a/b/c.png", 400,
         "le visage 05 porte une pancarte de 2 lignes, pas de 3 (3 lignes : visages 20 à 27)"},
        {"/signe/22/ABCDEFGHIJKLMNOPQRSTUVWX.png", 400,
         "la ligne 1 a 24 caractères : 23 au plus, comme dans la fenêtre"},
        {"/signe/22/a.png?board=bleu", 400,
         "la couleur du fond de la pancarte « bleu » n'est pas de la forme #RRGGBB (par exemple #FF0000 pour le "
         "rouge)"},
        {"/signe/22/a%G1.png", 400,
         "la ligne 1 contient un % qui n'est pas suivi de deux chiffres hexadécimaux (~p écrit un %)"},
        {"/signe/22/%C3%28.png", 400, "la ligne 1 n'est pas écrite en UTF-8"},
        {"/signe/22/" + std::string(2100, 'a') + ".png", 414, "adresse trop longue : 2048 octets au plus"},
        {"/?" + std::string(2100, 'a'), 414, "adresse trop longue : 2048 octets au plus"},
    };
    for (const auto& row : table) {
        const HttpReply reply = get(row.target);
        EXPECT_EQ(reply.status, row.status) << row.target;
        // The whole body is compared, final newline included, so any change of wording has to be
        // made here as well.
        EXPECT_EQ(reply.body, std::string(row.text) + "\n") << row.target;
        EXPECT_EQ(reply.header("content-type"), "text/plain; charset=utf-8");
        EXPECT_EQ(reply.header("x-content-type-options"), "nosniff");
        // A refusal has no tag, so a client gets nothing it could later send back to have the
        // refusal confirmed with a 304.
        EXPECT_TRUE(reply.header("etag").empty());
    }
}

TEST_F(Routes, OtherMethodsAre405WithTheAllowedOnes)
{
    // BREW is no standard method: unknown ones get the same 405 as the known ones that are
    // refused. The header announces three bytes of body but get() hands none on.
    for (const char* method : {"POST", "PUT", "DELETE", "OPTIONS", "PATCH", "BREW"}) {
        const HttpReply reply = get("/signe/22/a.png", "Content-Length: 3\r\n", method);
        EXPECT_EQ(reply.status, 405) << method;
        EXPECT_EQ(reply.header("allow"), "GET, HEAD");
        EXPECT_EQ(reply.body, "méthode refusée : ce serveur ne répond qu'à GET et HEAD\n");
    }
}

TEST_F(Routes, HeadersTooLargeAre431)
{
    // 10000 bytes are over the server's own limit of 8192, so the answer carries its French text.
    // For the 40000 below only the status is checked, because that answer is the library's.
    const HttpReply reply = get("/healthz", "Cookie: " + std::string(10000, 'c') + "\r\n");
    EXPECT_EQ(reply.status, 431);
    EXPECT_EQ(reply.body, "en-têtes trop longs : 8192 octets au plus\n");
    // Beyond the library's memory for a connection, it answers 431 itself.
    EXPECT_EQ(get("/healthz", "Cookie: " + std::string(40000, 'c') + "\r\n").status, 431);
    // The refusals must leave the server able to answer an ordinary request.
    EXPECT_EQ(get("/healthz").status, 200);
}

TEST_F(Routes, AKeptAliveConnectionAnswersOneRequestAfterAnother)
{
    RawConnection connection(server->port());
    ASSERT_TRUE(connection.connected());
    // A sign asked for twice, a plain text, a refusal and the page all go over one connection.
    // Each reply is read in full before the next request is sent.
    for (const char* target : {"/signe/22/un.png", "/healthz", "/signe/22/un.png", "/signe/18/x.png", "/"}) {
        ASSERT_TRUE(connection.send(requestText(target)));
        const std::optional<HttpReply> reply = connection.reply();
        ASSERT_TRUE(reply) << target;
        // HTTP/1.1 keeps a connection open unless told otherwise, so a missing header passes too.
        // The 404 for face 18 must not close it either.
        EXPECT_NE(reply->header("connection"), "close") << target;
    }
}

TEST(Instances, GiveEverySignTheSameTag)
{
    ServerProcess first({"--faces", sampleFaces(), "--quiet"});
    // The second instance differs in its number of threads and has a cache of 0 MB. Neither may
    // show in the tag or in the bytes, so a client can be served by one instance and have its copy
    // confirmed by the other.
    ServerProcess second({"--faces", sampleFaces(), "--quiet", "--threads", "1", "--cache-mb", "0"});
    ASSERT_NE(first.port(), 0);
    ASSERT_NE(second.port(), 0);
    for (const char* target : {"/signe/22/Salut.png", "/signe/05/a/b.gif?writing=FF0000"}) {
        const std::optional<HttpReply> a = fetch(first.port(), target);
        const std::optional<HttpReply> b = fetch(second.port(), target);
        ASSERT_TRUE(a && b);
        EXPECT_EQ(a->header("etag"), b->header("etag")) << target;
        EXPECT_EQ(a->body, b->body) << target;
    }
}

// A character our fonts lack is drawn by a font of the machine: an instance on a machine
// with other fonts draws such a sign otherwise, and must not give it the same tag.
TEST(Instances, OnMachinesWithOtherFontsTheSameTagIsTheSameBytes)
{
    // This fontconfig file names no font folder, so a process that uses it finds no fonts of the
    // machine.
    const std::string noFonts = testing::TempDir() + "vesk-no-fonts.conf";
    std::ofstream(noFonts) << "<?xml version=\"1.0\"?>\n<fontconfig></fontconfig>\n";
    // The order matters: a child process takes the environment as it is when it starts. This one
    // starts before FONTCONFIG_FILE is set, and the bare one between setenv and unsetenv.
    ServerProcess machine({"--faces", sampleFaces(), "--quiet"});
    ::setenv("FONTCONFIG_FILE", noFonts.c_str(), 1);
    ServerProcess bare({"--faces", sampleFaces(), "--quiet"});
    ::unsetenv("FONTCONFIG_FILE");
    ASSERT_NE(machine.port(), 0);
    ASSERT_NE(bare.port(), 0) << bare.errors();
    bool drawnOtherwise = false;
    for (const char* target : {"/signe/22/Salut.png", "/signe/22/%E6%BC%A2%E5%AD%97/%F0%9F%98%80.png",
                               "/signe/05/%D0%9F%D1%80%D0%B8%D0%B2%D0%B5%D1%82.gif"}) {
        const std::optional<HttpReply> a = fetch(machine.port(), target);
        const std::optional<HttpReply> b = fetch(bare.port(), target);
        ASSERT_TRUE(a && b);
        ASSERT_EQ(a->status, 200) << target;
        ASSERT_EQ(b->status, 200) << target;
        // The rule runs one way only: equal tags must mean equal bytes. Different tags on equal
        // pictures are allowed, since they cost a download but never show a wrong picture.
        if (a->header("etag") == b->header("etag")) {
            // Comparing inside EXPECT_TRUE keeps the picture's bytes out of the failure message.
            EXPECT_TRUE(a->body == b->body) << "one tag for two pictures: " << target;
        }
        // One differing picture is enough. If none differed, the two machines would be alike and
        // the check on tags would have proved nothing.
        drawnOtherwise = drawnOtherwise || a->body != b->body;
    }
    // Without fonts of its own the second machine drew the other scripts as boxes.
    EXPECT_TRUE(drawnOtherwise);
    std::remove(noFonts.c_str());
}

TEST(Instances, IPv6LoopbackIsServedInBrackets)
{
    // Port 0 lets the system choose a free port, which server.port() then gives.
    ServerProcess server({"--listen", "[::1]:0", "--faces", sampleFaces(), "--quiet"});
    ASSERT_NE(server.port(), 0) << server.errors();
    // In a URL an IPv6 address needs brackets, or its colons would be confused with the one before
    // the port.
    EXPECT_NE(server.errors().find("http://[::1]:" + std::to_string(server.port()) + "/"), std::string::npos);
    RawConnection connection(server.port(), true);
    ASSERT_TRUE(connection.connected());
    ASSERT_TRUE(connection.send(requestText("/healthz")));
    const std::optional<HttpReply> reply = connection.reply();
    ASSERT_TRUE(reply);
    EXPECT_EQ(reply->status, 200);
}

} // namespace
