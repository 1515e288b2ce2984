// The server's start and what it touches: faces read once and held, unreadable faces,
// no file read or written after the start whatever the addresses say, the log of
// requests, the command line's answers.
#include "Programs.h"
#include "RawHttp.h"

#include "FileOpens.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>

namespace {

namespace fs = std::filesystem;

// A folder of its own for each test, removed at the end.
class StartFolder : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The process number and the test's name keep apart tests that run at the same time.
        folder = fs::temp_directory_path()
                 / ("vesk-server-" + std::to_string(::getpid()) + "-"
                    + ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // A run that was cut short may have left a folder of the same name, and its files would
        // spoil the listings.
        fs::remove_all(folder);
        // The working folder and the faces are kept apart so that file opens can be watched in
        // each separately.
        fs::create_directories(folder / "work");
        fs::create_directories(folder / "Faces");
        // The faces are copied because tests delete and overwrite them; the shared samples stay
        // untouched.
        for (const fs::directory_entry& face : fs::directory_iterator(sampleFaces()))
            fs::copy_file(face.path(), folder / "Faces" / face.path().filename());
    }
    // Google Test calls this even after a failed assertion in the test, so the folder goes in that
    // case too.
    void TearDown() override { fs::remove_all(folder); }

    // Names are relative to the folder given and include subfolders, for example "Faces" and
    // "Faces/07.bmp". Being a set, two listings can be compared whatever order the file system
    // gives.
    std::set<std::string> listing(const fs::path& where) const
    {
        std::set<std::string> names;
        for (const fs::directory_entry& entry : fs::recursive_directory_iterator(where))
            names.insert(entry.path().lexically_relative(where).string());
        return names;
    }

    fs::path folder;
};

TEST_F(StartFolder, NoFileIsReadOrWrittenAfterTheStartWhateverTheAddress)
{
    // Both watchers must exist before the server starts, or the reads made at its start would be
    // missed.
    FileOpens faceOpens((folder / "Faces").string());
    FileOpens workOpens((folder / "work").string());
    ServerProcess server({"--faces", (folder / "Faces").string()}, (folder / "work").string());
    ASSERT_NE(server.port(), 0) << server.errors();
    // Faces 01 to 16 and 20 to 27 make 16 + 8 = 24 opens, one for each face. Taking them here also
    // leaves the watcher empty for the check after the requests.
    EXPECT_EQ(faceOpens.take().size(), 24u);
    // Whatever the start opened in the working folder is dropped: only what comes after it counts.
    workOpens.take();
    // Taken before 07.bmp is removed, which is why that name is put back into the second listing
    // before the two are compared.
    const std::set<std::string> before = listing(folder);
    // The faces are held: removing one changes nothing.
    fs::remove(folder / "Faces" / "07.bmp");

    // Several addresses that look like paths rightly get 200: an encoded slash inside a line is
    // just text to draw on the sign, and an unknown parameter such as faces is ignored. The first
    // row draws the face whose file has just been deleted, which works only from memory.
    const std::pair<const char*, int> hostile[] = {
        {"/signe/07/Toujours_l%C3%A0.png", 200},
        {"/signe/22/..%2F..%2F..%2Fetc%2Fpasswd.png", 200},
        {"/signe/22/..~s..~setc~spasswd.bmp", 200},
        {"/signe/..%2F07/a.png", 404},
        {"/signe/%2e%2e/a.png", 404},
        {"/../../etc/passwd", 404},
        {"/signe/22/a.png/../../../etc/passwd", 404},
        {"/Faces/22.bmp", 404},
        {"/signe/22/%00.png", 400},
        {"//etc/passwd", 404},
        {"/signe/22/a.png?faces=/etc", 200},
        {"/pancarte/07/Toujours_l%C3%A0", 200},
        {"/pancarte/22/..%2F..%2Fetc%2Fpasswd", 200},
        {"/pancarte/..%2F07/a", 404},
        {"/pancarte/../../etc/passwd", 404},
        {"/pancarte/22/%00", 400},
        {"/oembed?url=file%3A%2F%2F%2Fetc%2Fpasswd&format=json", 404},
        {"/oembed?url=%2Fpancarte%2F22%2F..%252F..%252Fetc&format=json", 200},
        {"/oembed?url=http%3A%2F%2F127.0.0.1%2F..%2F..%2Fetc%2Fpasswd", 404},
        {"/openapi.json/../../etc/passwd", 404},
        {"/visages.json?../etc/passwd", 200},
    };
    for (const auto& [target, status] : hostile) {
        const std::optional<HttpReply> reply = fetch(server.port(), target);
        ASSERT_TRUE(reply) << target;
        EXPECT_EQ(reply->status, status) << target << ": " << reply->body;
    }
    // Nothing opened in either folder since the start, even though many of the addresses were
    // answered with a drawn sign.
    EXPECT_TRUE(faceOpens.take().empty());
    EXPECT_TRUE(workOpens.take().empty());
    std::set<std::string> after = listing(folder);
    after.insert("Faces/07.bmp");
    EXPECT_EQ(after, before);
}

TEST_F(StartFolder, AFaceThatCannotBeReadAnswers500AndTheOthersServe)
{
    fs::remove(folder / "Faces" / "07.bmp");
    // Two ways of being unreadable are covered: 07 is missing, while 08 exists but is no bitmap.
    // Each has its own reason in the messages below.
    std::ofstream(folder / "Faces" / "08.bmp") << "ceci n'est pas une image BMP";
    ServerProcess server({"--faces", (folder / "Faces").string(), "--quiet"});
    ASSERT_NE(server.port(), 0) << server.errors();
    // The messages are read as soon as the port is known, without waiting, so the faces must have
    // been reported by then.
    const std::string said = server.errors();
    EXPECT_NE(said.find("visage illisible, ses pancartes répondront 500 : Impossible d'ouvrir le fichier \""
                        + (folder / "Faces" / "07.bmp").string() + "\""),
              std::string::npos)
        << said;
    EXPECT_NE(said.find("visage illisible, ses pancartes répondront 500 : Image de bitmap non valide"),
              std::string::npos)
        << said;
    for (const char* face : {"07", "08"}) {
        const std::optional<HttpReply> reply = fetch(server.port(), std::string("/signe/") + face + "/a.png");
        ASSERT_TRUE(reply);
        EXPECT_EQ(reply->status, 500);
        // The refusal names the face but neither its path nor the reason, which appear only in the
        // server's own messages.
        EXPECT_EQ(reply->body, std::string("le visage ") + face + " n'a pas pu être lu au démarrage du serveur\n");
        EXPECT_EQ(reply->header("content-type"), "text/plain; charset=utf-8");
    }
    EXPECT_EQ(fetch(server.port(), "/signe/22/a.png").value_or(HttpReply{}).status, 200);
}

TEST_F(StartFolder, WithNoFaceAtAllTheServerDoesNotStart)
{
    fs::create_directories(folder / "Vide");
    ServerProcess server({"--faces", (folder / "Vide").string()});
    EXPECT_EQ(server.port(), 0);
    // Some unreadable faces are tolerated, as in the test above, but with none left to draw the
    // program ends with code 1 and never gets a port.
    EXPECT_EQ(server.exitCode(5s), 1);
    EXPECT_NE(server.errors().find("aucun visage n'a pu être lu dans « " + (folder / "Vide").string() + " »"),
              std::string::npos)
        << server.errors();
}

TEST_F(StartFolder, WithoutFacesTheWorkingFoldersFacesServe)
{
    // The second argument is the folder the process runs in. Without --faces it looks for "Faces"
    // there, and its message shows that relative name.
    ServerProcess server({"--quiet"}, folder.string());
    ASSERT_NE(server.port(), 0) << server.errors();
    EXPECT_NE(server.errors().find("visages de « Faces »"), std::string::npos) << server.errors();
    EXPECT_EQ(fetch(server.port(), "/signe/22/a.png").value_or(HttpReply{}).status, 200);
}

TEST(RequestLog, EachRequestWritesOneLineUnlessQuiet)
{
    ServerProcess talking({"--faces", sampleFaces()});
    ASSERT_NE(talking.port(), 0) << talking.errors();
    // The reply is kept because its body's size is part of the log line expected below.
    const std::optional<HttpReply> sign = fetch(talking.port(), "/signe/22/Journal.png");
    ASSERT_TRUE(sign);
    ASSERT_TRUE(fetch(talking.port(), "/signe/18/x.png"));
    ASSERT_TRUE(fetch(talking.port(), "/signe/22/Journal.png", {}, "HEAD"));
    ASSERT_TRUE(fetch(talking.port(), "/healthz", "Content-Length: 2\r\n", "POST"));
    // A line holds the method, the address, the status, the body's size and then more that is not
    // pinned. saysWithin waits, since a client may have its reply before the line is written.
    EXPECT_TRUE(talking.saysWithin("GET /signe/22/Journal.png 200 " + std::to_string(sign->body.size()) + " ", 5s))
        << talking.errors();
    // 78 counts bytes, not characters: the refusal for face 18 has 74 characters with its newline,
    // and «, » and the two à take two bytes each in UTF-8.
    EXPECT_TRUE(talking.saysWithin("GET /signe/18/x.png 404 78 ", 5s)) << talking.errors();
    // The size logged is that of the body sent, so a HEAD gives 0 although its Content-Length
    // announces the picture's size.
    EXPECT_TRUE(talking.saysWithin("HEAD /signe/22/Journal.png 200 0 ", 5s)) << talking.errors();
    EXPECT_TRUE(talking.saysWithin("POST /healthz 405 ", 5s)) << talking.errors();

    ServerProcess quiet({"--faces", sampleFaces(), "--quiet"});
    ASSERT_NE(quiet.port(), 0);
    ASSERT_TRUE(fetch(quiet.port(), "/signe/22/Journal.png"));
    quiet.signal(SIGTERM);
    // The process must have ended before its output is searched: only then is it certain that no
    // late line can still appear.
    ASSERT_EQ(quiet.exitCode(5s), 0);
    EXPECT_EQ(quiet.errors().find("GET "), std::string::npos) << quiet.errors();
}

TEST(CommandLine, HelpVersionAndUsageErrors)
{
    ServerProcess help({"--help"});
    EXPECT_EQ(help.exitCode(5s), 0);
    ServerProcess wrong({"--threads", "0"});
    EXPECT_EQ(wrong.exitCode(5s), 1);
    // The usage error is followed on the next line by a pointer to the help, so both are matched
    // as one text.
    EXPECT_NE(wrong.errors().find("--threads attend un nombre entier de 1 à 256, pas « 0 »\nAide : "
                                  "vesk-mivalys2-server --help"),
              std::string::npos)
        << wrong.errors();
    // A port already taken: said, and no start.
    ServerProcess first({"--faces", sampleFaces(), "--quiet"});
    ASSERT_NE(first.port(), 0);
    // The first server still holds this port, so the second fails when it tries to listen and must
    // name the address it could not have.
    ServerProcess second({"--faces", sampleFaces(), "--listen", "127.0.0.1:" + std::to_string(first.port())});
    EXPECT_EQ(second.exitCode(10s), 1);
    EXPECT_NE(second.errors().find("impossible d'écouter sur 127.0.0.1:" + std::to_string(first.port())),
              std::string::npos)
        << second.errors();
}

} // namespace
