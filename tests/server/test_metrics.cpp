// The metrics' text as Prometheus reads it (escaping, cumulative buckets, _sum and
// _count, one TYPE per family before its samples), and the address ranges /metrics is
// served to.
#include "server/Metrics.h"
#include "server/MetricsText.h"
#include "server/PeerRanges.h"
#include "server/ServerOptions.h"

#include <arpa/inet.h>
#include <netinet/in.h>

#include <gtest/gtest.h>

#include <set>
#include <sstream>

namespace {

using namespace std::chrono_literals;
using server::Metrics;
using server::Route;

// The value of the sample `series` (name and labels as written), or "" when absent.
std::string valueOf(const std::string& text, const std::string& series)
{
    std::istringstream lines(text);
    // The space after the series is part of the match, so a name that merely begins another one
    // cannot match it. What follows that space is returned: "vesk_mivalys2_cache_entries 7" gives
    // "7". The first matching line wins.
    for (std::string line; std::getline(lines, line);)
        if (line.starts_with(series + " "))
            return line.substr(series.size() + 1);
    return "";
}

// Readings left out are value-initialised, so a test that looks only at counts need not fill them.
std::string scrape(const Metrics& counts, server::MetricsReadings readings = {})
{
    return server::metricsText(counts, readings);
}

TEST(MetricsText, LabelValuesEscapeBackslashQuoteAndLineFeedOnly)
{
    // The right-hand side is in raw strings: the row with a line feed expects a backslash and the
    // letter n, two characters. The last row expects a tab and UTF-8 bytes to pass through
    // unchanged.
    const std::pair<std::string, std::string> table[] = {
        {"1.0", "1.0"},
        {R"(a\b)", R"(a\\b)"},
        {R"(say "hi")", R"(say \"hi\")"},
        {"two\nlines", R"(two\nlines)"},
        {"\\\"\n", R"(\\\"\n)"},
        {"tab\there, é, 日本", "tab\there, é, 日本"},
    };
    for (const auto& [value, written] : table)
        EXPECT_EQ(server::labelValueText(value), written) << value;

    // A value that is not ours reaches the text escaped.
    server::MetricsReadings readings;
    // The value ends with a quote, a line feed and a backslash, one of each character that needs
    // escaping. Left as it is, the line feed would split the sample in two, and valueOf, which
    // reads line by line, would not find it.
    readings.version = "1.0\"\n\\";
    readings.machineFonts = "none";
    EXPECT_EQ(valueOf(scrape(Metrics(), readings),
                      R"(vesk_mivalys2_build_info{version="1.0\"\n\\",machine_fonts="none"})"),
              "1");
}

TEST(MetricsText, HistogramBucketsAreCumulativeUpToInfWithSumAndCount)
{
    Metrics counts;
    // A duration on a bound belongs to that bound's bucket (le: less or equal).
    for (const std::chrono::nanoseconds duration : {50us, 100us, 3000us, 2000000us})
        counts.render.observe(duration);
    // A single duration in the other histogram, between the bounds 0.00025 and 0.0005: its buckets
    // go from 0 to 1 there, while the render count stays at 4, which shows that the two do not
    // share their buckets.
    counts.encode.observe(300us);
    const std::string text = scrape(counts);

    // 50 µs and 100 µs are both within 0.0001, hence 2 from the first bucket on. 3000 µs is 0.003
    // s, first counted at 0.005, hence 3. 2 s is beyond the last finite bound, 1, so it appears
    // under +Inf alone, hence 4.
    const std::pair<const char*, const char*> buckets[] = {
        {"0.0001", "2"}, {"0.00025", "2"}, {"0.0005", "2"}, {"0.001", "2"}, {"0.0025", "2"}, {"0.005", "3"},
        {"0.01", "3"},   {"0.025", "3"},   {"0.05", "3"},   {"0.1", "3"},   {"0.25", "3"},   {"1", "3"},
        {"+Inf", "4"},
    };
    for (const auto& [bound, count] : buckets)
        EXPECT_EQ(valueOf(text, std::string("vesk_mivalys2_render_duration_seconds_bucket{le=\"") + bound + "\"}"),
                  count)
            << bound;
    EXPECT_EQ(valueOf(text, "vesk_mivalys2_render_duration_seconds_count"), "4");
    // 0.00005 + 0.0001 + 0.003 + 2 seconds. Compared as a number, since the digits the sum is
    // written with are not what is checked. An absent sample would make std::stod throw, which
    // also fails the test.
    EXPECT_DOUBLE_EQ(std::stod(valueOf(text, "vesk_mivalys2_render_duration_seconds_sum")), 2.00315);

    EXPECT_EQ(valueOf(text, R"(vesk_mivalys2_encode_duration_seconds_bucket{le="0.00025"})"), "0");
    EXPECT_EQ(valueOf(text, R"(vesk_mivalys2_encode_duration_seconds_bucket{le="0.0005"})"), "1");
    EXPECT_EQ(valueOf(text, R"(vesk_mivalys2_encode_duration_seconds_bucket{le="+Inf"})"), "1");
    EXPECT_EQ(valueOf(text, "vesk_mivalys2_encode_duration_seconds_count"), "1");
}

TEST(MetricsText, RequestsAreCountedByRouteAndStatusAndOnlyThoseSeenAreWritten)
{
    Metrics counts;
    for (int i = 0; i < 3; ++i)
        counts.answered(Route::Sign, 200);
    // This one answer is expected in two places: under its route and status, and as the 1 of
    // overload_refusals_total, which nothing else here raises.
    counts.answered(Route::Sign, 503);
    counts.answered(Route::Health, 200);
    counts.answered(Route::Other, 405);
    counts.answered(Route::Metrics, 404);
    // 42 is no HTTP status: it is expected under status="other", apart from the 405 counted on the
    // same route.
    counts.answered(Route::Other, 42);
    counts.cacheHit();
    counts.cacheMiss();
    counts.cacheMiss();
    server::MetricsReadings readings;
    // Each reading has a value of its own, so that two gauges written from each other's reading
    // would show.
    readings.cachedSigns = 7;
    readings.cachedBytes = 123456;
    readings.queuedSigns = 5;
    readings.openConnections = 9;
    readings.logLinesDropped = 11;
    readings.fontFallbacks = 13;
    const std::string text = scrape(counts, readings);

    // An empty expected value means that the series is absent, as valueOf reports it: a route that
    // answered nothing has no line at all, not a line with 0.
    const std::pair<const char*, const char*> table[] = {
        {R"(vesk_mivalys2_http_requests_total{route="sign",status="200"})", "3"},
        {R"(vesk_mivalys2_http_requests_total{route="sign",status="503"})", "1"},
        {R"(vesk_mivalys2_http_requests_total{route="health",status="200"})", "1"},
        {R"(vesk_mivalys2_http_requests_total{route="other",status="405"})", "1"},
        {R"(vesk_mivalys2_http_requests_total{route="metrics",status="404"})", "1"},
        {R"(vesk_mivalys2_http_requests_total{route="other",status="other"})", "1"},
        {R"(vesk_mivalys2_http_requests_total{route="share",status="200"})", ""},
        {"vesk_mivalys2_cache_hits_total", "1"},
        {"vesk_mivalys2_cache_misses_total", "2"},
        {"vesk_mivalys2_overload_refusals_total", "1"},
        {"vesk_mivalys2_cache_entries", "7"},
        {"vesk_mivalys2_cache_bytes", "123456"},
        {"vesk_mivalys2_render_queue_depth", "5"},
        {"vesk_mivalys2_open_connections", "9"},
        {"vesk_mivalys2_log_lines_dropped_total", "11"},
        {"vesk_mivalys2_font_fallbacks_total", "13"},
    };
    for (const auto& [series, value] : table)
        EXPECT_EQ(valueOf(text, series), value) << series;
}

TEST(MetricsText, EveryFamilyHasOneHelpAndTypeBeforeItsSamples)
{
    // One labelled counter and one observed histogram, so that both shapes of sample go through
    // the checks below.
    Metrics counts;
    counts.answered(Route::Page, 304);
    counts.render.observe(1ms);
    const std::string text = scrape(counts);
    ASSERT_FALSE(text.empty());
    // The text format wants its last line ended by a line feed too.
    EXPECT_EQ(text.back(), '\n');

    // Both sets grow as the lines are read, so a sample is checked against only the families
    // announced above it.
    std::set<std::string> helped, typed;
    std::string histogram;
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);) {
        std::istringstream words(line);
        std::string first, name, type;
        words >> first;
        if (first == "#") {
            std::string kind;
            // On a HELP line, `type` receives the first word of the help text; it is used for TYPE
            // lines alone.
            words >> kind >> name >> type;
            auto& seen = kind == "HELP" ? helped : typed;
            EXPECT_TRUE(seen.insert(name).second) << "twice: " << line;
            // Remembers the histogram whose samples may follow; a TYPE line of another kind clears
            // it.
            if (kind == "TYPE")
                histogram = type == "histogram" ? name : "";
            continue;
        }
        // Without labels, find gives npos and substr keeps the whole word.
        name = first.substr(0, first.find('{'));
        std::string family = name;
        // A histogram's samples carry a suffix that its HELP and TYPE lines do not. The suffix is
        // taken off only for the histogram announced last, so a counter whose own name ends in
        // _count would remain its own family.
        for (const char* suffix : {"_bucket", "_sum", "_count"})
            if (!histogram.empty() && name == histogram + suffix)
                family = histogram;
        EXPECT_TRUE(typed.count(family) && helped.count(family)) << "no HELP or TYPE before: " << line;
        EXPECT_TRUE(name.starts_with("vesk_mivalys2_")) << line;
    }
    // Catches a family that has only one of the two lines, even when no sample follows it.
    EXPECT_EQ(helped, typed);
}

TEST(PeerRanges, EachRangeIsReadWithItsPrefix)
{
    struct Case {
        const char* text;
        bool ipv6;
        unsigned prefix;
        const char* address;
    };
    // Without a written prefix the whole address counts: 32 bits or 128. In the last row, the
    // first 96 bits are the IPv4-mapped part, so /120 becomes 120 - 96 = 24.
    const Case table[] = {
        {"127.0.0.1", false, 32, "127.0.0.1"},
        {"10.0.0.0/8", false, 8, "10.0.0.0"},
        {"0.0.0.0/0", false, 0, "0.0.0.0"},
        {"::1", true, 128, "::1"},
        {"fd00::/8", true, 8, "fd00::"},
        {"::/0", true, 0, "::"},
        // IPv4 written within IPv6 is the IPv4 range.
        {"::ffff:192.0.2.0/120", false, 24, "192.0.2.0"},
    };
    for (const Case& c : table) {
        const std::vector<server::PeerRange> read = server::parsePeerRanges("--metrics-from", c.text);
        // Stops the test here, because read[0] is used next.
        ASSERT_EQ(read.size(), 1u) << c.text;
        EXPECT_EQ(read[0].ipv6, c.ipv6) << c.text;
        EXPECT_EQ(read[0].prefix, c.prefix) << c.text;
        // Sized for the longer, IPv6 form. For IPv4, inet_ntop reads just four bytes, so the
        // address has to stand at the start of the array, in network order.
        char shown[INET6_ADDRSTRLEN] = {};
        ::inet_ntop(c.ipv6 ? AF_INET6 : AF_INET, read[0].address.data(), shown, sizeof shown);
        EXPECT_STREQ(shown, c.address) << c.text;
    }
    EXPECT_EQ(server::parsePeerRanges("--metrics-from", "127.0.0.1,10.0.0.0/8,::1").size(), 3u);
}

TEST(PeerRanges, AWrongRangeIsAUsageErrorThatShowsIt)
{
    // Each message is a fragment looked for within the error's text, so most rows give only the
    // part that shows the faulty item.
    const std::pair<const char*, const char*> table[] = {
        {"", "--metrics-from attend des adresses IPv4 ou IPv6 séparées par des virgules, chacune avec un préfixe /N "
             "en option (par exemple 127.0.0.1,10.0.0.0/8,::1), pas d'adresse vide"},
        {"localhost", "pas « localhost »"},
        {"127.0.0.1,", "pas d'adresse vide"},
        {"127.0.0.1,,::1", "pas d'adresse vide"},
        {"10.0.0.0/33", "pas « 10.0.0.0/33 »"},
        {"10.0.0.0/", "pas « 10.0.0.0/ »"},
        {"10.0.0.0/-1", "pas « 10.0.0.0/-1 »"},
        {"10.0.0.0/8/8", "pas « 10.0.0.0/8/8 »"},
        {"::1/129", "pas « ::1/129 »"},
        {"[::1]", "pas « [::1] »"},
        {"fe80::1%eth0", "pas « fe80::1%eth0 »"},
        {"10.0.0", "pas « 10.0.0 »"},
        {"10.1.2.3/8", "--metrics-from : « 10.1.2.3/8 » a des bits d'adresse après son préfixe /8 ; une plage "
                       "s'écrit avec ces bits à 0"},
        {"fd00::1/8", "« fd00::1/8 » a des bits d'adresse après son préfixe /8"},
    };
    for (const auto& [text, message] : table) {
        try {
            server::parsePeerRanges("--metrics-from", text);
            // Reached only when nothing was thrown. The failure is recorded and the remaining rows
            // still run.
            ADD_FAILURE() << "read: " << text;
        } catch (const server::UsageError& error) {
            EXPECT_NE(std::string(error.what()).find(message), std::string::npos) << text << ": " << error.what();
        }
    }
    // As an option of the server's command line, and the loopback unless given.
    EXPECT_THROW(server::parseServerOptions({"--metrics-from", "10.1.2.3/8"}), server::UsageError);
    EXPECT_EQ(server::parseServerOptions({}).metricsFrom.size(), 2u);
    // The option replaces the default ranges instead of adding to them: 1, not 3.
    EXPECT_EQ(server::parseServerOptions({"--metrics-from=192.0.2.7"}).metricsFrom.size(), 1u);
}

sockaddr_storage peer(const char* text)
{
    sockaddr_storage out{};
    // A colon occurs only in IPv6 text, so it chooses the family. The port stays 0 from the
    // initialisation.
    if (std::string(text).find(':') != std::string::npos) {
        auto* v6 = reinterpret_cast<sockaddr_in6*>(&out);
        v6->sin6_family = AF_INET6;
        EXPECT_EQ(::inet_pton(AF_INET6, text, &v6->sin6_addr), 1) << text;
    } else {
        auto* v4 = reinterpret_cast<sockaddr_in*>(&out);
        v4->sin_family = AF_INET;
        EXPECT_EQ(::inet_pton(AF_INET, text, &v4->sin_addr), 1) << text;
    }
    return out;
}

TEST(PeerRanges, APeerIsWithinExactlyTheRangesThatHoldIt)
{
    const std::vector<server::PeerRange> loopback = server::loopbackRanges();
    const std::vector<server::PeerRange> named =
        server::parsePeerRanges("--metrics-from", "192.0.2.128/25,10.0.0.7,2001:db8:1::/48");
    struct Case {
        const char* peer;
        bool inLoopback;
        bool inNamed;
    };
    const Case table[] = {
        {"127.0.0.1", true, false},
        {"127.255.255.254", true, false},
        {"126.255.255.255", false, false},
        {"128.0.0.1", false, false},
        {"::1", true, false},
        {"::2", false, false},
        {"::", false, false},
        // An IPv4 client on a dual-stack socket is its IPv4 address; IPv4-compatible
        // (::127.0.0.1) is not.
        {"::ffff:127.0.0.1", true, false},
        {"::127.0.0.1", false, false},
        {"::ffff:10.0.0.7", false, true},
        {"192.0.2.128", false, true},
        {"192.0.2.255", false, true},
        {"192.0.2.127", false, false},
        {"10.0.0.7", false, true},
        {"10.0.0.6", false, false},
        {"2001:db8:1:ffff::1", false, true},
        {"2001:db8:2::1", false, false},
        {"0.0.0.0", false, false},
    };
    for (const Case& c : table) {
        // Kept in a variable because peerWithin is given a pointer into it, for both calls.
        const sockaddr_storage address = peer(c.peer);
        const auto* socket = reinterpret_cast<const sockaddr*>(&address);
        EXPECT_EQ(server::peerWithin(socket, loopback), c.inLoopback) << c.peer;
        EXPECT_EQ(server::peerWithin(socket, named), c.inNamed) << c.peer;
    }
    // A prefix of 0 compares no bits, so the two ranges together hold every IPv4 and IPv6 address.
    const std::vector<server::PeerRange> everyone = server::parsePeerRanges("--metrics-from", "0.0.0.0/0,::/0");
    for (const char* address : {"203.0.113.9", "2001:db8::9", "::ffff:203.0.113.9"}) {
        const sockaddr_storage socket = peer(address);
        EXPECT_TRUE(server::peerWithin(reinterpret_cast<const sockaddr*>(&socket), everyone)) << address;
    }
    // No address, or one that is not IP, is in no range, not even in those that hold every
    // address.
    EXPECT_FALSE(server::peerWithin(nullptr, everyone));
    sockaddr_storage local{};
    local.ss_family = AF_UNIX;
    EXPECT_FALSE(server::peerWithin(reinterpret_cast<const sockaddr*>(&local), everyone));
}

} // namespace
