#pragma once
// The text of the failure a call ends in, or "written" when it ends well: the tables of
// refusals compare it with the text the user must read.
#include "sign/Errors.h"

#include <string>

namespace refusals {

template <typename Refused = sign::EInvalidGraphic, typename Call>
std::string refusalText(Call&& call)
{
    try {
        call();
    } catch (const Refused& e) {
        return e.message();
    }
    return "written";
}

} // namespace refusals
