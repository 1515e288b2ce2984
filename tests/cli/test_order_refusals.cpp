// Each reason an order is refused for, as the command meets it on its command line and
// in a batch row: the exit code it ends with, and the text, which is the one the
// model's table gives. (A control character in a line is refused as any value's is,
// before the order is made.)
#include "CommandRun.h"
#include "cli/Arguments.h"
#include "cli/BatchRows.h"
#include "cli/ExitCode.h"
#include "sign/SignOrder.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

using R = sign::OrderReason;

// One refused order: the arguments that cause it, and the reason and facts from which the expected
// text is built. The same entry serves twice, first parsed in-process and then given to the
// command itself, so its arguments must break one rule only, or another refusal could be reported
// first.
struct Case {
    std::vector<std::string> args;
    R reason;
    sign::RefusalFacts facts;
};

// Four bytes in UTF-8 and one character, but two UTF-16 units, which is what sets the two length
// refusals apart.
const std::string Emoji = "\xF0\x9F\x98\x80";

std::vector<Case> cases()
{
    return {
        {{"--face", "19", "-o", "a.png"}, R::UnknownFace, {.quoted = "« 19 »"}},
        {{"--face", "5", "--line", "a", "--line", "b", "--line", "c", "-o", "a.png"}, R::TooManyLines,
         {.quoted = {}, .face = 5, .count = 3}},
        {{"--face", "22", "--line", "a", "--line", "caf\xE9", "-o", "a.png"}, R::LineNotUtf8, {.quoted = {}, .line = 2}},
        {{"--face", "22", "--line", "ABCDEFGHIJKLMNOPQRSTUVWX", "-o", "a.png"}, R::LineTooLong,
         {.quoted = {}, .line = 1, .count = 24}},
        {{"--face", "22", "--line", "", "--line", "", "--line", "c" + Emoji + "d" + Emoji + "efghijklmnopqrstuv", "-o",
          "a.png"},
         R::LineTooLongInUnits,
         {.quoted = {}, .line = 3, .count = 24}},
        {{"--face", "22", "--board", "bleu", "-o", "a.png"}, R::ColourMalformed,
         {.quoted = "« bleu »", .colour = sign::ColourRole::Board}},
        {{"--face", "22", "--format", "tif", "-o", "a.png"}, R::UnknownFormat, {.quoted = "« tif »"}},
        {{"--face", "22", "--scale", "8", "-o", "a.png"}, R::ScaleInvalid, {.quoted = "« 8 »"}},
    };
}

TEST(OrderRefusals, EachReasonOnTheCommandLineHasTheTablesTextAndEndsWithCodeOne)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    for (const Case& c : cases()) {
        // Built by the same function the program's table goes through, so this checks that reason
        // and facts agree, not the wording itself.
        const std::string text = sign::orderRefusalText(c.reason, c.facts);
        EXPECT_EQ(cli::exitCodeFor(c.reason), cli::ExitCode::Unusable) << text;
        try {
            cli::parseArguments(c.args);
            // Not fatal: the remaining checks and cases still run after an order is wrongly
            // accepted.
            ADD_FAILURE() << "accepted: " << text;
        } catch (const sign::OrderRefused& refused) {
            EXPECT_EQ(refused.reason(), c.reason) << text;
            EXPECT_EQ(refused.message(), text);
        }
        // A process's arguments pass through QString here, which would mend bytes that
        // are no UTF-8.
        if (c.reason == R::LineNotUtf8)
            continue;
        QStringList args;
        for (const std::string& a : c.args)
            args << QString::fromUtf8(a.data(), qsizetype(a.size()));
        const CommandResult run = runCommand(args, folder.path());
        EXPECT_EQ(run.exitCode, cli::code(cli::ExitCode::Unusable)) << text;
        // The whole error output is compared, so an extra warning on it fails the test as well.
        EXPECT_EQ(run.err.toStdString(), "vesk-mivalys2-sign : " + text + "\nAide : vesk-mivalys2-sign --help\n");
    }
}

TEST(OrderRefusals, ABatchRowIsRefusedWithTheSameText)
{
    cli::BatchRows rows({});
    rows.readHeader({1, {"face", "line1", "line2", "line3", "board", "output", "scale"}});
    // Rows hold raw bytes and never pass through QString, so the line that is not UTF-8 can be
    // tested here.
    const struct {
        std::vector<std::string> fields;
        R reason;
        sign::RefusalFacts facts;
    } table[] = {
        {{"19", "", "", "", "", "a.png"}, R::UnknownFace, {.quoted = "« 19 »"}},
        {{"5", "a", "b", "c", "", "b.png"}, R::TooManyLines, {.quoted = {}, .face = 5, .count = 3}},
        {{"22", "caf\xE9", "", "", "", "c.png"}, R::LineNotUtf8, {.quoted = {}, .line = 1}},
        {{"22", "ABCDEFGHIJKLMNOPQRSTUVWX", "", "", "", "d.png"}, R::LineTooLong, {.quoted = {}, .line = 1, .count = 24}},
        {{"22", "c" + Emoji + "d" + Emoji + "efghijklmnopqrstuv", "", "", "", "e.png"}, R::LineTooLongInUnits,
         {.quoted = {}, .line = 1, .count = 24}},
        {{"22", "a", "", "", "bleu", "f.png"}, R::ColourMalformed,
         {.quoted = "« bleu »", .colour = sign::ColourRole::Board}},
        {{"22", "a", "", "", "", "g.png", "0"}, R::ScaleInvalid, {.quoted = "« 0 »"}},
    };
    cli::CsvLine line = 2;
    for (const auto& row : table) {
        // Rows of six fields leave out the last column, scale; only the row testing it has seven.
        const cli::BatchRow read = rows.readRow({line++, row.fields});
        EXPECT_FALSE(read.request);
        // The bare text, without the program's name or the help hint that the command line adds.
        EXPECT_EQ(read.problem, sign::orderRefusalText(row.reason, row.facts));
    }
}

} // namespace
