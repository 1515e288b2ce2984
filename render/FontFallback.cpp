#include "render/FontFallback.h"

#include "render/Fonts.h"

#include <QFontDatabase>
#include <QRawFont>

#include <fontconfig/fontconfig.h>

#include <algorithm>
#include <atomic>
#include <mutex>
#include <optional>
#include <unordered_set>
#include <vector>

namespace render {

namespace {

// A font of the machine standing in for characters that ours lack.
struct StandIn {
    FcPattern* font;  // as the machine's configuration lists it, which keeps it
    bool colour;      // a colour font (emoji)
    int rank;         // where the machine ranks it for sans-serif writing
};

// The machine's fonts as its own configuration lists and ranks them for sans-serif
// writing, regular and bold (our user-written text is Vesk Sans in both).
class MachineFonts {
public:
    MachineFonts() = default;
    MachineFonts(const MachineFonts&) = delete;
    MachineFonts& operator=(const MachineFonts&) = delete;
    ~MachineFonts()
    {
        for (FcFontSet* set : ranked_)
            if (set)
                FcFontSetDestroy(set);
        if (config_)
            FcConfigDestroy(config_);
    }

    // Reads the machine's configuration and font list (its caches) on the first call.
    bool available()
    {
        if (tried_)
            return config_ != nullptr;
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
            ranked_[bold] = FcFontSort(config_, pattern, FcFalse, nullptr, &result);
            FcPatternDestroy(pattern);
        }
        return true;
    }

    // The colour font (emoji) that holds `c`, if the machine has one: it goes before any
    // other, so that emoji keep their colours.
    std::optional<StandIn> findInColour(char32_t c) const { return find(c, false, true); }
    // The font the machine ranks first for sans-serif writing of this weight among those
    // that hold `c`.
    std::optional<StandIn> findInWriting(char32_t c, bool bold) const { return find(c, bold, false); }

private:
    std::optional<StandIn> find(char32_t c, bool bold, bool inColour) const
    {
        const FcFontSet* set = ranked_[bold ? 1 : 0];
        for (int i = 0; set && i < set->nfont; ++i) {
            FcPattern* font = set->fonts[i];
            FcBool colour = FcFalse;
            FcPatternGetBool(font, FC_COLOR, 0, &colour);
            if (inColour != (colour != FcFalse))
                continue;
            FcCharSet* characters = nullptr;
            if (FcPatternGetCharSet(font, FC_CHARSET, 0, &characters) == FcResultMatch
                && FcCharSetHasChar(characters, c))
                return StandIn{font, inColour, i};
        }
        return std::nullopt;
    }

    FcConfig* config_ = nullptr;
    FcFontSet* ranked_[2] = {nullptr, nullptr};
    bool tried_ = false;
};

struct Fallback {
    MachineFonts machine;
    std::vector<StandIn> standIns;          // colour fonts first, then in the machine's order
    std::unordered_set<char32_t> lookedUp;  // each character is looked up once
};

Fallback& fallback()
{
    static Fallback state;
    return state;
}

// Drawing holds it shared; a change of the fonts holds it alone.
std::shared_mutex& fontsMutex()
{
    static std::shared_mutex mutex;
    return mutex;
}

// How many times the fonts changed, and how many this thread has drawn with.
std::atomic<unsigned> fontsChanged{0};
thread_local unsigned fontsSeen = 0;

// Characters that are drawn as nothing or never have a glyph anywhere: no reason to look
// for a font.
bool wantsAGlyph(char32_t c)
{
    if ((c >= 0xFE00 && c <= 0xFE0F) || (c >= 0xE0100 && c <= 0xE01EF))  // variation selectors
        return false;
    switch (QChar::category(c)) {
    case QChar::Other_Control:
    case QChar::Other_Format:
    case QChar::Other_Surrogate:
    case QChar::Other_NotAssigned:
    case QChar::Separator_Line:
    case QChar::Separator_Paragraph:
        return false;
    default:
        return true;
    }
}

// A configuration of our own again, with no rules of the machine (ours keep drawing
// exactly as before), listing the stand-ins after each of our families in their order:
// fontconfig then offers them to Qt as the fallbacks of our fonts, in that order, and Qt
// takes for each character the first that holds it.
bool installStandIns(const std::vector<StandIn>& standIns)
{
    QStringList families;
    for (const StandIn& s : standIns) {
        FcChar8* family = nullptr;
        if (FcPatternGetString(s.font, FC_FAMILY, 0, &family) == FcResultMatch) {
            const QString name = QString::fromUtf8(reinterpret_cast<const char*>(family));
            if (!families.contains(name))
                families << name;
        }
    }
    QString accept;
    for (const QString& family : families)
        accept += QStringLiteral("<family>%1</family>").arg(family.toHtmlEscaped());
    QString rules = QStringLiteral("<?xml version=\"1.0\"?><fontconfig>");
    for (const char* ours : {VeskSans, VeskSerif, VeskHeavy})
        rules += QStringLiteral("<alias binding=\"strong\"><family>%1</family><accept>%2</accept></alias>")
                     .arg(QString::fromLatin1(ours), accept);
    rules += QStringLiteral("</fontconfig>");

    FcConfig* config = FcConfigCreate();
    if (!config)
        return false;
    if (!FcConfigParseAndLoadFromMemory(config, reinterpret_cast<const FcChar8*>(rules.toUtf8().constData()),
                                        FcFalse)
        || !FcConfigSetCurrent(config)) {
        FcConfigDestroy(config);
        return false;
    }
    // The current configuration holds its own reference; its (empty) font list was made
    // when it became current.
    FcConfigDestroy(config);
    FcFontSet* fonts = FcConfigGetFonts(config, FcSetSystem);
    for (const StandIn& s : standIns) {
        FcPatternReference(s.font);
        if (!fonts || !FcFontSetAdd(fonts, s.font))
            FcPatternDestroy(s.font);
    }
    // Qt reads the font list anew, and forgets the fonts and fallbacks it chose, when its
    // application fonts change: ours are registered again, into the new configuration.
    QFontDatabase::removeAllApplicationFonts();
    registerOwnFonts();
    // That empties Qt's cache of fonts, but a font that was drawn with since an earlier
    // change keeps what it chose then: a new cache makes every font choose again.
    // This thread's cache; every other thread renews its own before it draws again.
    QFont::cleanup();
    fontsSeen = fontsChanged.fetch_add(1, std::memory_order_acq_rel) + 1;
    return true;
}

// The characters of `text` that our fonts lack and that were not looked up yet.
std::vector<char32_t> charactersToLookUp(const Fallback& state, const QString& text, const QFont& font)
{
    QRawFont ours;
    std::vector<char32_t> wanted;
    for (qsizetype i = 0; i < text.size(); ++i) {
        char32_t c = text[i].unicode();
        if (QChar::isHighSurrogate(c) && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
            c = QChar::surrogateToUcs4(text[i], text[i + 1]);
            ++i;
        }
        // Plain ASCII is in every font of ours (and its controls draw nothing).
        if (c < 0x80 || !wantsAGlyph(c))
            continue;
        if (!ours.isValid())
            ours = QRawFont::fromFont(font);
        if (ours.supportsCharacter(c) || state.lookedUp.count(c)
            || std::find(wanted.begin(), wanted.end(), c) != wanted.end())
            continue;
        wanted.push_back(c);
    }
    return wanted;
}

bool plainAscii(const QString& text)
{
    return std::all_of(text.begin(), text.end(), [](QChar c) { return c.unicode() < 0x80; });
}

} // namespace

FontsInUse::FontsInUse() : lock_(fontsMutex())
{
    const unsigned changed = fontsChanged.load(std::memory_order_acquire);
    if (fontsSeen != changed) {
        QFont::cleanup();
        fontsSeen = changed;
    }
}

bool coverText(const QString& text, const QFont& font)
{
    // Most lines: nothing to look up, and no lock taken.
    if (plainAscii(text))
        return false;
    Fallback& state = fallback();
    {
        const std::shared_lock<std::shared_mutex> reading(fontsMutex());
        if (charactersToLookUp(state, text, font).empty())
            return false;
    }
    const std::unique_lock<std::shared_mutex> changing(fontsMutex());
    // Another thread may have looked them up in between.
    const std::vector<char32_t> wanted = charactersToLookUp(state, text, font);
    if (wanted.empty())
        return false;

    const bool available = state.machine.available();
    const std::vector<StandIn> installed = state.standIns;
    bool added = false;
    const auto add = [&](const StandIn& standIn) {
        if (std::none_of(state.standIns.begin(), state.standIns.end(),
                         [&](const StandIn& s) { return s.font == standIn.font; })) {
            state.standIns.push_back(standIn);
            added = true;
        }
    };
    for (char32_t c : wanted) {
        state.lookedUp.insert(c);
        if (!available)
            continue;
        // Looked up even where a font brought in earlier holds it: the machine may rank
        // another first for it (the stand-ins are listed in the machine's order, so that
        // the font found is the first that holds it).
        if (const std::optional<StandIn> colour = state.machine.findInColour(c)) {
            add(*colour);
            continue;
        }
        for (bool bold : {false, true})
            if (const std::optional<StandIn> writing = state.machine.findInWriting(c, bold))
                add(*writing);
    }
    if (!added)
        return false;
    std::stable_sort(state.standIns.begin(), state.standIns.end(), [](const StandIn& a, const StandIn& b) {
        return a.colour != b.colour ? a.colour : a.rank < b.rank;
    });
    if (installStandIns(state.standIns))
        return true;
    // Nothing joined: these characters are looked up again the next time they are
    // drawn, and no font counts as ours that is not.
    state.standIns = installed;
    for (char32_t c : wanted)
        state.lookedUp.erase(c);
    return false;
}

} // namespace render
