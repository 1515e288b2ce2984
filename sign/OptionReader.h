#pragma once
// The reading of a program's command line that every one of our programs shares: each
// option as "--name value", "--name=value" or alone, in the order given. What the
// options mean is each program's own business.
#include "sign/SignOrder.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace sign {

struct GivenOption {
    std::string name;                 // "--face", "-o"; "-h" is given as "--help"
    std::optional<std::string> value; // for a flag, only what "--flag=value" gave
};

// The names of the options that take a value, and of those that take none beyond
// --help (or -h) and --version, which every program knows.
struct OptionNames {
    std::vector<std::string_view> valued;
    std::vector<std::string_view> flags;
};

// Refused with the reason: an unknown option, an argument that is no option, an option
// whose value is missing. `quote` shows a piece of the command line in a message.
std::vector<GivenOption> readOptions(const std::vector<std::string>& args, const OptionNames& names, Quote quote);

// What a program says on standard error for a usage error: its name, the reason, and
// where its help is.
std::string usageErrorText(const char* program, const Refused& failure);

} // namespace sign
