// vesk-mivalys2-sign: the window's signs from the command line, without a display or a
// window: the window's renderer alone.
#include "cli/Arguments.h"
#include "cli/Batch.h"
#include "cli/ExitCode.h"
#include "cli/SignMaker.h"
#include "render/HeadlessStart.h"
#include "sign/OptionReader.h"

#include <cstdio>
#include <exception>
#include <string>
#include <vector>

namespace {

const char* const Name = "vesk-mivalys2-sign";

cli::ExitCode usageError(const cli::Failure& failure)
{
    std::fputs(sign::usageErrorText(Name, failure).c_str(), stderr);
    // The pointer form of the cast gives null for a Failure that is not a refused order, which
    // then falls through to Unusable.
    if (const auto* refused = dynamic_cast<const sign::OrderRefused*>(&failure))
        return cli::exitCodeFor(refused->reason());
    return cli::ExitCode::Unusable;
}

cli::ExitCode makeOne(const cli::SignMaker& maker, const cli::SignRequest& sign)
{
    // Catching std::exception covers failures of reading, rendering and writing alike, so each
    // ends as a message and an exit code instead of terminating the program.
    try {
        maker.make(sign);
    } catch (const std::exception& failure) {
        std::fprintf(stderr, "%s : %s\n", Name, sign::failureText(failure).c_str());
        return cli::ExitCode::SomeFailed;
    }
    return cli::ExitCode::AllMade;
}

} // namespace

int main(int argc, char** argv)
{
    // Read before Qt starts: a usage error, --help and --version need no window.
    cli::Arguments arguments;
    try {
        arguments = cli::parseArguments(std::vector<std::string>(argv + 1, argv + argc));
    } catch (const cli::Failure& failure) {
        return cli::code(usageError(failure));
    }
    // Answered before HeadlessStart is built, so neither option depends on Qt starting or on the
    // faces folder.
    if (arguments.mode == cli::Arguments::Mode::Help || arguments.mode == cli::Arguments::Mode::Version) {
        std::fputs((arguments.mode == cli::Arguments::Mode::Help ? cli::helpText() : cli::versionText()).c_str(),
                   stdout);
        return cli::code(cli::ExitCode::AllMade);
    }

    // Must be a named object declared before the maker: rendering needs the Qt application, and
    // locals are destroyed in reverse order, so it outlives every sign made below.
    const render::HeadlessStart start(argv[0]);
    const cli::SignMaker maker(arguments.facesDir);
    // runBatch() already returns the process's exit code as an int, so it does not go through
    // code().
    if (arguments.mode == cli::Arguments::Mode::Batch)
        return cli::runBatch(arguments.batch, maker, stderr);
    return cli::code(makeOne(maker, arguments.sign));
}
