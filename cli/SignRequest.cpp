/*
 * Turns the command line's text into typed values, throwing a Failure with a French message when
 * it cannot. requestFor() then has the assembled order checked and attaches the output name.
 */
#include "cli/SignRequest.h"

#include "cli/ShownText.h"

#include <QStringDecoder>

#include <algorithm>
#include <cctype>

namespace cli {

namespace {

std::string lower(std::string_view text)
{
    std::string out(text);
    // The unsigned char parameter matters: tolower is undefined for the negative values that
    // non-ASCII bytes take where char is signed.
    std::transform(out.begin(), out.end(), out.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    return out;
}

} // namespace

sign::TColor parseColour(std::string_view text, sign::ColourRole role)
{
    if (!text.empty() && text.front() == '#')
        if (const std::optional<sign::TColor> colour = sign::colourFromHex(text.substr(1)))
            return *colour;
    throw sign::OrderRefused(sign::orderRefusal(sign::OrderReason::ColourMalformed,
                                                {.quoted = quoted(text), .colour = role}));
}

sign::ExportFormat parseFormat(std::string_view name)
{
    const std::string n = lower(name);
    for (sign::ExportFormat format : sign::AllFormats)
        if (n == sign::extensionOf(format))
            return format;
    // The loop knows one extension per format, so this second spelling is matched apart.
    if (n == "jpeg")
        return sign::ExportFormat::Jpg;
    throw sign::OrderRefused(sign::orderRefusal(sign::OrderReason::UnknownFormat, {.quoted = quoted(name)}));
}

std::optional<sign::ExportFormat> formatFromExtension(std::string_view path)
{
    const std::size_t dot = path.rfind('.');
    const std::size_t slash = path.rfind('/');
    // A dot before the last slash belongs to a folder: "out.d/sign" names no format, while
    // "out.d/sign.PNG" passes "PNG" to parseFormat().
    if (dot == std::string_view::npos || (slash != std::string_view::npos && dot < slash))
        return std::nullopt;
    // An unknown extension is not an error at this point; outputFormat() reports it with a message
    // that suggests --format.
    try {
        return parseFormat(path.substr(dot + 1));
    } catch (const Failure&) {
        return std::nullopt;
    }
}

sign::ExportFormat outputFormat(std::optional<sign::ExportFormat> chosen, const std::string& output)
{
    // An explicit choice wins even over a contrary extension. The output "-" has no extension, so
    // it needs one.
    if (chosen)
        return *chosen;
    if (const auto byName = formatFromExtension(output))
        return *byName;
    throw Failure("l'extension de " + quoted(output) + " ne dit pas le format : .gif, .png, .jpg, .bmp ou .webp, ou bien --format");
}

std::u16string decodedLine(std::string_view text, int number)
{
    // Stateless makes a sequence cut off at the end of the line an error instead of being held for
    // a next call. The conversion runs on assignment to the QString, so hasError() is read only
    // after it.
    QStringDecoder decode(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString line = decode(QByteArrayView(text.data(), qsizetype(text.size())));
    if (decode.hasError())
        throw sign::OrderRefused(sign::orderRefusal(sign::OrderReason::LineNotUtf8, {.quoted = {}, .line = number}));
    return line.toStdU16String();
}

SignRequest requestFor(const sign::SignOrder& order, std::string output)
{
    SignRequest request;
    // Assigns the base part alone, leaving output to be set next.
    static_cast<sign::CheckedOrder&>(request) = sign::checkedOrder(order, quoted);
    request.output = std::move(output);
    return request;
}

} // namespace cli
