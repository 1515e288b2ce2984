#include "app/DesktopScale.h"

#include <QGuiApplication>

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <optional>

namespace {

// Qt's own variables: a factor for every screen, and a list of factors by screen, both
// taken as they are (Qt rounds only the factors it derives from a screen's resolution),
// and a rounding rule that would replace ours.
const char* const ScaleFactor = "QT_SCALE_FACTOR";
const char* const ScreenScaleFactors = "QT_SCREEN_SCALE_FACTORS";
const char* const RoundingPolicy = "QT_SCALE_FACTOR_ROUNDING_POLICY";

std::optional<double> number(std::string_view text)
{
    while (!text.empty() && text.front() == ' ')
        text.remove_prefix(1);
    while (!text.empty() && text.back() == ' ')
        text.remove_suffix(1);
    double value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size() || text.empty())
        return std::nullopt;
    return value;
}

std::string wholeText(double factor)
{
    return std::to_string(static_cast<long long>(wholeScale(factor)));
}

} // namespace

double wholeScale(double factor)
{
    if (!std::isfinite(factor) || factor < 1.5)
        return 1.0;
    return std::floor(factor + 0.5);
}

std::string wholeScreenScaleFactors(const std::string& factors)
{
    std::string out;
    std::size_t from = 0;
    while (from <= factors.size()) {
        std::size_t end = factors.find(';', from);
        if (end == std::string::npos)
            end = factors.size();
        const std::string item = factors.substr(from, end - from);
        // "name=factor" or a plain factor.
        const std::size_t equals = item.rfind('=');
        const std::size_t valueAt = equals == std::string::npos ? 0 : equals + 1;
        const std::optional<double> factor = number(std::string_view(item).substr(valueAt));
        out += factor ? item.substr(0, valueAt) + wholeText(*factor) : item;
        if (end == factors.size())
            break;
        out += ';';
        from = end + 1;
    }
    return out;
}

WholeScaleWhileQtStarts::WholeScaleWhileQtStarts()
{
    QGuiApplication::setHighDpiScaleFactorRoundingPolicy(Qt::HighDpiScaleFactorRoundingPolicy::Round);
    // Within a scale, 96 pixels to the inch as everywhere else: the style would size its
    // radio buttons by the desktop's font resolution (120 dpi: a quarter larger) in a
    // window whose every control has its fixed place.
    QCoreApplication::setAttribute(Qt::AA_Use96Dpi);
    const auto change = [this](const char* name, const std::optional<std::string>& value) {
        const char* before = std::getenv(name);
        if (!before)
            return;
        saved_.emplace_back(name, before);
        if (value)
            setenv(name, value->c_str(), 1);
        else
            unsetenv(name);
    };
    if (const char* factor = std::getenv(ScaleFactor))
        if (const std::optional<double> value = number(factor))
            change(ScaleFactor, wholeText(*value));
    if (const char* factors = std::getenv(ScreenScaleFactors))
        change(ScreenScaleFactors, wholeScreenScaleFactors(factors));
    change(RoundingPolicy, std::nullopt);
}

WholeScaleWhileQtStarts::~WholeScaleWhileQtStarts()
{
    for (const auto& [name, value] : saved_)
        setenv(name, value.c_str(), 1);
}
