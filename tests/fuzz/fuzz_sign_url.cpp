// libFuzzer target for the sign server's reading of an address. Any target must give a
// sign that the window could make, whose canonical address reads back as the same sign,
// or a refusal with a status of its own and a short text that is UTF-8 without control
// characters; a crash, a sanitizer report or a stray exception is a find.
#include "server/SignUrl.h"
#include "server/UrlText.h"
#include "sign/Enlarge.h"
#include "sign/FaceTable.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace {

// Whether the target's path lies under /signe/ (the query is not looked at).
bool isSignTarget(std::string_view target)
{
    return target.substr(0, target.find('?')).starts_with(server::SignPathPrefix);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view target(reinterpret_cast<const char*>(data), size);
    const server::SignUrl read = server::parseSignUrl(target);
    if (const auto* refusal = std::get_if<server::Refusal>(&read)) {
        if (refusal->status != 400 && refusal->status != 404 && refusal->status != 414)
            __builtin_trap();
        if ((size > server::MaxTargetBytes) != (refusal->status == 414))
            __builtin_trap();
        if (refusal->text.empty() || refusal->text.size() > 400 || !server::utf16FromUtf8(refusal->text))
            __builtin_trap();
        for (char c : refusal->text)
            if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F)
                __builtin_trap();
        return 0;
    }
    const server::SignRequest& sign = std::get<server::SignRequest>(read);
    if (!sign::findFace(sign.face) || !isSignTarget(target) || sign.scale < sign::MinScale
        || sign.scale > sign::MaxScale)
        __builtin_trap();
    for (std::size_t i = 0; i < sign.lines.size(); ++i) {
        const std::u16string& line = sign.lines[i];
        if (line.size() > std::size_t(sign::LineMaxLength) || (int(i) >= sign::linesShown(sign.face) && !line.empty()))
            __builtin_trap();
        for (char16_t c : line)
            if ((c < 0x20 && c != u'\t') || (c >= 0x7F && c <= 0x9F))
                __builtin_trap();
    }
    const std::string canonical = server::canonicalTarget(sign);
    const server::SignUrl again = server::parseSignUrl(canonical);
    if (!std::holds_alternative<server::SignRequest>(again) || std::get<server::SignRequest>(again) != sign
        || server::canonicalTarget(std::get<server::SignRequest>(again)) != canonical)
        __builtin_trap();
    return 0;
}
