/*
 * Loads fontconfig's configuration once, keeps one ranked font list for regular and one for bold,
 * and answers every search from those two lists. available() has to run first: until then both
 * lists are null, and find() and all() come back empty.
 */
#include "render/MachineFonts.h"

#include <sys/stat.h>

#include <algorithm>

namespace render {

bool StandIn::holds(const std::vector<char32_t>& characters) const
{
    FcCharSet* set = nullptr;
    if (FcPatternGetCharSet(font, FC_CHARSET, 0, &set) != FcResultMatch)
        return false;
    // The set belongs to the pattern, so it is not freed here. An empty list of characters counts
    // as held.
    return std::all_of(characters.begin(), characters.end(), [set](char32_t c) { return FcCharSetHasChar(set, c); });
}

MachineFonts::~MachineFonts()
{
    // The patterns in these sets are the ones handed out as StandIn::font, so no StandIn may be
    // used after this.
    for (FcFontSet* set : ranked_)
        if (set)
            FcFontSetDestroy(set);
    if (config_)
        FcConfigDestroy(config_);
}

bool MachineFonts::available()
{
    if (tried_)
        return config_ != nullptr;
    // Set before loading, so a failed load is final and later calls return false without trying
    // again.
    tried_ = true;
    config_ = FcInitLoadConfigAndFonts();
    if (!config_)
        return false;
    for (int bold = 0; bold < 2; ++bold) {
        FcPattern* pattern = FcPatternCreate();
        FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>("sans-serif"));
        FcPatternAddInteger(pattern, FC_WEIGHT, bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
        FcConfigSubstitute(config_, pattern, FcMatchPattern);
        FcDefaultSubstitute(pattern);
        FcResult result = FcResultNoMatch;
        // FcFalse keeps the fonts that add no new characters: find() needs one font holding a
        // whole cluster, which may be one that trimming would drop. A null result is stored as it
        // is, and the loops over the lists check for it.
        ranked_[bold] = FcFontSort(config_, pattern, FcFalse, nullptr, &result);
        FcPatternDestroy(pattern);
    }
    return true;
}

QByteArray MachineFonts::description()
{
    QByteArray lines;
    if (!available())
        return lines;
    for (const FcFontSet* set : ranked_) {
        for (int i = 0; set && i < set->nfont; ++i) {
            FcChar8* file = nullptr;
            int index = 0;
            if (FcPatternGetString(set->fonts[i], FC_FILE, 0, &file) != FcResultMatch)
                continue;
            FcPatternGetInteger(set->fonts[i], FC_INDEX, 0, &index);
            struct stat status {};
            // A file that cannot be examined is listed with size -1 rather than left out.
            const long long size = ::stat(reinterpret_cast<const char*>(file), &status) == 0 ? status.st_size : -1;
            lines += reinterpret_cast<const char*>(file);
            lines += ' ' + QByteArray::number(index) + ' ' + QByteArray::number(size) + '\n';
        }
        lines += '\n';
    }
    return lines;
}

std::vector<StandIn> MachineFonts::all() const
{
    std::vector<StandIn> fonts;
    for (const FcFontSet* set : ranked_)
        for (int i = 0; set && i < set->nfont; ++i) {
            FcBool colour = FcFalse;
            FcPatternGetBool(set->fonts[i], FC_COLOR, 0, &colour);
            const StandIn font{set->fonts[i], colour != FcFalse, i};
            // Both lists can hold the same pattern, recognised by its address: ranked 7 in regular
            // and 3 in bold, it is kept once with rank 3.
            const auto same = std::find_if(fonts.begin(), fonts.end(), [&](const StandIn& s) { return s.font == font.font; });
            if (same == fonts.end())
                fonts.push_back(font);
            else
                same->rank = std::min(same->rank, font.rank);
        }
    // Two fonts can share a rank, one from each list; the stable sort then leaves the one met
    // first, from the regular list, in front.
    std::stable_sort(fonts.begin(), fonts.end(), [](const StandIn& a, const StandIn& b) {
        return a.colour != b.colour ? a.colour : a.rank < b.rank;
    });
    return fonts;
}

std::optional<StandIn> MachineFonts::find(const std::vector<char32_t>& characters, bool bold, bool inColour) const
{
    const FcFontSet* set = ranked_[bold ? 1 : 0];
    for (int i = 0; set && i < set->nfont; ++i) {
        FcPattern* font = set->fonts[i];
        FcBool colour = FcFalse;
        FcPatternGetBool(font, FC_COLOR, 0, &colour);
        // A font that doesn't state FC_COLOR counts as a plain one.
        if (inColour != (colour != FcFalse))
            continue;
        const StandIn candidate{font, inColour, i};
        if (candidate.holds(characters))
            return candidate;
    }
    return std::nullopt;
}

} // namespace render
