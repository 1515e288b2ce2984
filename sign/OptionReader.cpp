/*
 * Turns the argument list into options in one pass from left to right, stopping at the first bad
 * argument with a Refused, whose message usageErrorText can wrap for display.
 */
#include "sign/OptionReader.h"

#include <algorithm>

namespace sign {

namespace {

bool among(const std::vector<std::string_view>& names, const std::string& name)
{
    return std::find(names.begin(), names.end(), name) != names.end();
}

} // namespace

std::vector<GivenOption> readOptions(const std::vector<std::string>& args, const OptionNames& names, Quote quote)
{
    std::vector<GivenOption> out;
    for (std::size_t i = 0; i < args.size(); ++i) {
        GivenOption given{args[i], std::nullopt};
        std::string& option = given.name;
        // The cut is at the first '=', so "--text=a=b" gives the value "a=b", and "--text=" gives
        // an empty value that still counts as given. A single-dash "-o=x" is not cut and is looked
        // up whole.
        if (const std::size_t eq = option.find('='); option.rfind("--", 0) == 0 && eq != std::string::npos) {
            given.value = option.substr(eq + 1);
            option.resize(eq);
        }
        if (option == "-h")
            option = "--help";
        if (option == "--help" || option == "--version" || among(names.flags, option)) {
            out.push_back(std::move(given));
            continue;
        }
        if (!among(names.valued, option)) {
            // A lone "-" counts as a surplus argument, not as an option.
            if (option.size() > 1 && option[0] == '-')
                throw Refused("option inconnue " + quote(option));
            throw Refused("argument en trop " + quote(option));
        }
        if (!given.value) {
            if (i + 1 >= args.size())
                throw Refused("l'option " + option + " attend une valeur");
            // The next argument is taken whatever it looks like, even "--help", and the loop then
            // skips it.
            given.value = args[++i];
        }
        out.push_back(std::move(given));
    }
    return out;
}

std::string usageErrorText(const char* program, const Refused& failure)
{
    return std::string(program) + " : " + failure.message() + "\nAide : " + program + " --help\n";
}

} // namespace sign
