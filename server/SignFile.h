#pragma once
#include "server/SignUrl.h"
#include "sign/ImageWriters.h"

#include <cstdint>
#include <memory>
#include <string>
#include <variant>
#include <vector>

namespace server {

// A sign's file as it is answered: the bytes a save of the window writes, its format
// and its entity tag. Shared between the cache and the answers being sent, never changed.
struct SignFile {
    std::vector<std::uint8_t> bytes;
    sign::ExportFormat format = sign::ExportFormat::Png;
    std::string tag;
};

// What making a sign gave: its file, or why there is none.
using SignOutcome = std::variant<std::shared_ptr<const SignFile>, Refusal>;

} // namespace server
