// The server's command line: every option, its bounds and its usage errors.
#include "server/ServerOptions.h"

#include <arpa/inet.h>
#include <netinet/in.h>

#include <gtest/gtest.h>

#include <cstring>

namespace {

using server::parseServerOptions;
using server::ServerOptions;
using server::UsageError;

// An empty argument list leaves every field at its default, so the literals below pin those
// values: changing a default means changing this test too.
TEST(ServerOptions, TheDefaultsListenOnTheLoopbackAtPort8080)
{
    const ServerOptions options = parseServerOptions({});
    EXPECT_EQ(options.mode, ServerOptions::Mode::Serve);
    // The parsed address sits in generic socket storage and must be read through the struct of its
    // family. Address and port are in network byte order there, hence ntohl and ntohs before
    // comparing them with host-order constants.
    const auto* address = reinterpret_cast<const sockaddr_in*>(&options.listen.at(0).socket);
    EXPECT_EQ(address->sin_family, AF_INET);
    EXPECT_EQ(ntohl(address->sin_addr.s_addr), INADDR_LOOPBACK);
    EXPECT_EQ(ntohs(address->sin_port), 8080);
    // The command line refuses 0 (the range is 1 to 256, see the usage errors), so a 0 here can
    // only mean that --threads was not given.
    EXPECT_EQ(options.threads, 0);
    EXPECT_EQ(options.cacheMb, 64u);
    EXPECT_EQ(options.timeoutSeconds, 10u);
    EXPECT_EQ(options.maxPerAddress, 64u);
    EXPECT_FALSE(options.quiet);
    EXPECT_TRUE(options.facesDir.empty());
}

TEST(ServerOptions, EveryOptionIsRead)
{
    // Both spellings are mixed on purpose, "--name value" and "--name=value". The zeros for
    // --cache-mb and --max-per-address are the lowest values their ranges allow, whereas --threads
    // and --timeout start at 1.
    const ServerOptions options = parseServerOptions({"--listen", "[::1]:9000", "--faces=/srv/faces", "--threads", "3",
                                                      "--cache-mb=0", "--timeout", "2", "--max-per-address", "0",
                                                      "--quiet"});
    EXPECT_TRUE(options.listen.at(0).ipv6);
    const auto* address = reinterpret_cast<const sockaddr_in6*>(&options.listen.at(0).socket);
    EXPECT_EQ(address->sin6_family, AF_INET6);
    EXPECT_EQ(ntohs(address->sin6_port), 9000);
    // in6_addr has no equality operator, so the 16 bytes are compared directly.
    EXPECT_EQ(std::memcmp(&address->sin6_addr, &in6addr_loopback, sizeof in6addr_loopback), 0);
    EXPECT_EQ(options.facesDir, "/srv/faces");
    EXPECT_EQ(options.threads, 3);
    EXPECT_EQ(options.cacheMb, 0u);
    EXPECT_EQ(options.timeoutSeconds, 2u);
    EXPECT_EQ(options.maxPerAddress, 0u);
    EXPECT_TRUE(options.quiet);
    // Port 0 is accepted, and the shown text keeps it as given.
    EXPECT_EQ(parseServerOptions({"--listen", "0.0.0.0:0"}).listen.at(0).shown, "0.0.0.0:0");
    // "x" is no valid address, yet no UsageError comes: --version wins over a bad option that
    // follows it.
    EXPECT_EQ(parseServerOptions({"--version", "--listen", "x"}).mode, ServerOptions::Mode::Version);
    EXPECT_EQ(parseServerOptions({"-h"}).mode, ServerOptions::Mode::Help);
}

TEST(ServerOptions, EachUsageErrorSaysWhatIsWrong)
{
    const std::pair<std::vector<std::string>, const char*> table[] = {
        {{"--listen", "localhost:8080"}, "--listen attend ADRESSE:PORT, par exemple 127.0.0.1:8080 ou [::1]:8080, pas « localhost:8080 »"},
        {{"--listen", "127.0.0.1"}, "--listen attend ADRESSE:PORT"},
        {{"--listen", "127.0.0.1:65536"}, "--listen attend ADRESSE:PORT"},
        {{"--listen", "::1:8080"}, "--listen attend ADRESSE:PORT"},
        {{"--listen", "[127.0.0.1]:8080"}, "--listen attend ADRESSE:PORT"},
        {{"--listen", "127.0.0.1:+80"}, "--listen attend ADRESSE:PORT"},
        {{"--listen", "*:http"},
         "--listen attend ADRESSE:PORT, par exemple 127.0.0.1:8080 ou [::1]:8080, pas « *:http »"},
        {{"--listen", "*"},
         "--listen attend ADRESSE:PORT, par exemple 127.0.0.1:8080 ou [::1]:8080, pas « * »"},
        {{"--listen", "127.0.0.1:8080", "--listen", "127.0.0.1:8080"},
         "--listen nomme deux fois l'adresse « 127.0.0.1:8080 »"},
        {{"--listen", "[::]:8080", "--listen", "*:8080"}, "--listen nomme deux fois l'adresse « [::]:8080 »"},
        {{"--listen", "[::1]:80", "--listen", "[0:0::1]:80"}, "--listen nomme deux fois l'adresse « [0:0::1]:80 »"},
        {{"--threads", "0"}, "--threads attend un nombre entier de 1 à 256, pas « 0 »"},
        {{"--threads", "deux"}, "--threads attend un nombre entier de 1 à 256, pas « deux »"},
        {{"--cache-mb", "-1"}, "--cache-mb attend un nombre entier de 0 à 65536, pas « -1 »"},
        {{"--timeout", "0"}, "--timeout attend un nombre entier de 1 à 3600, pas « 0 »"},
        {{"--max-per-address", "-1"}, "--max-per-address attend un nombre entier de 0 à 65535, pas « -1 »"},
        {{"--faces", ""}, "--faces attend un dossier"},
        {{"--faces"}, "l'option --faces attend une valeur"},
        {{"--port", "80"}, "option inconnue « --port »"},
        {{"--quiet=1"}, "option inconnue « --quiet »"},
        {{"serve"}, "argument en trop « serve »"},
        {{"--public-url", "ftp://pancartes.example"}, "--public-url attend une adresse http:// ou https://"},
        {{"--public-url", "pancartes.example"}, "--public-url attend une adresse http:// ou https://"},
        {{"--public-url", "https://"}, "--public-url attend une adresse http:// ou https://"},
        {{"--public-url", "https://p.example/?a=1"}, "--public-url attend une adresse http:// ou https://"},
        {{"--public-url", "https://p.example/#x"}, "--public-url attend une adresse http:// ou https://"},
        {{"--public-url", "https://p.example/\"><script>"}, "--public-url attend une adresse http:// ou https://"},
        {{"--public-url", "https://user@p.example"}, "--public-url attend une adresse http:// ou https://"},
        {{"--public-url", "https://p.example/a b"}, "--public-url attend une adresse http:// ou https://"},
    };
    for (const auto& [args, text] : table) {
        try {
            parseServerOptions(args);
            // Reached only when the call above did not throw. The failure is not fatal, so the
            // remaining rows are still tried.
            ADD_FAILURE() << "accepted: " << text;
        } catch (const UsageError& error) {
            // rfind with position 0 can match only at the very start, which makes this a prefix
            // test: rows may stop at "ADRESSE:PORT" and leave out the rest of the message.
            EXPECT_EQ(std::string(error.what()).rfind(text, 0), 0u) << error.what();
        }
    }
}

TEST(ServerOptions, ListenRepeatsAndStarTakesBothFamilies)
{
    const std::pair<std::vector<std::string>, std::vector<std::string>> table[] = {
        {{"--listen", "127.0.0.1:8080", "--listen=[::1]:8080"}, {"127.0.0.1:8080", "[::1]:8080"}},
        {{"--listen", "*:8081"}, {"[::]:8081", "0.0.0.0:8081"}},
        {{"--listen", "[::]:80", "--listen", "0.0.0.0:80"}, {"[::]:80", "0.0.0.0:80"}},
        {{"--listen", "127.0.0.1:0", "--listen", "127.0.0.2:0"}, {"127.0.0.1:0", "127.0.0.2:0"}},
    };
    for (const auto& [args, shown] : table) {
        const ServerOptions options = parseServerOptions(args);
        std::vector<std::string> listened;
        for (const server::ListenAddress& address : options.listen)
            listened.push_back(address.shown);
        // Comparing whole vectors checks the count, the order and the text at once.
        EXPECT_EQ(listened, shown);
    }
    // The table compares only the shown text; this looks at the family flags and the port behind
    // it.
    const ServerOptions both = parseServerOptions({"--listen", "*:8081"});
    EXPECT_TRUE(both.listen.at(0).ipv6);
    EXPECT_FALSE(both.listen.at(1).ipv6);
    EXPECT_EQ(server::portOf(both.listen.at(1)), 8081);
}

TEST(ServerOptions, ThePublicUrlKeepsItsPathWithoutTheFinalSlash)
{
    // The scheme is lowered but the host keeps its capitals, and all final slashes go, not just
    // one: "pancartes//" becomes "pancartes".
    const std::pair<const char*, const char*> table[] = {
        {"https://pancartes.example", "https://pancartes.example"},
        {"HTTPS://Pancartes.example/", "https://Pancartes.example"},
        {"http://[2001:db8::1]:8080/outils/pancartes//", "http://[2001:db8::1]:8080/outils/pancartes"},
    };
    for (const auto& [given, kept] : table)
        EXPECT_EQ(parseServerOptions({"--public-url", given}).publicUrl, kept);
    // An empty string is how the rest of the program sees that no public address was given.
    EXPECT_TRUE(parseServerOptions({}).publicUrl.empty());
}

TEST(ServerOptions, HelpAndVersionAreFrench)
{
    EXPECT_NE(server::serverHelpText().find("Utilisation :"), std::string::npos);
    EXPECT_NE(server::serverHelpText().find("--cache-mb N"), std::string::npos);
    // Only the prefix is pinned, up to and including the space; what follows it is not checked.
    EXPECT_EQ(server::serverVersionText().rfind("vesk-mivalys2-server (Vesk-Mivalys2) ", 0), 0u);
}

} // namespace
