#include "render/FontFallback.h"

#include "render/Clusters.h"
#include "render/Fonts.h"
#include "render/MachineFonts.h"

#include <QCryptographicHash>
#include <QFontDatabase>
#include <QRawFont>
#include <QSet>

#include <fontconfig/fontconfig.h>

#include <algorithm>
#include <atomic>
#include <mutex>
#include <optional>
#include <unordered_set>
#include <vector>

namespace render {

namespace {

// Clusters of several characters looked up so far. Unlike characters they are without
// number, so the memory of them is forgotten now and then: a cluster forgotten is only
// looked up again.
constexpr qsizetype ClustersRemembered = 4096;

struct Fallback {
    MachineFonts machine;
    std::vector<StandIn> standIns;          // colour fonts first, then in the machine's order
    std::unordered_set<char32_t> lookedUp;  // each character is looked up once
    QSet<QString> clustersLookedUp;         // and each cluster that no font of ours holds whole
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

QString familyOf(const StandIn& standIn)
{
    FcChar8* family = nullptr;
    if (FcPatternGetString(standIn.font, FC_FAMILY, 0, &family) != FcResultMatch)
        return {};
    return QString::fromUtf8(reinterpret_cast<const char*>(family));
}

// A configuration of our own again, with no rules of the machine (ours keep drawing
// exactly as before), listing the stand-ins after each of our families in their order:
// fontconfig then offers them to Qt as the fallbacks of our fonts, in that order, and Qt
// takes for each character the first that holds it.
bool installStandIns(const std::vector<StandIn>& standIns)
{
    QStringList families;
    for (const StandIn& s : standIns) {
        const QString name = familyOf(s);
        if (!name.isEmpty() && !families.contains(name))
            families << name;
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

// What `text` needs that was not looked up yet: the characters that our fonts lack, each
// alone (as Qt's own fallback takes them, in the edit boxes and labels), and the clusters
// of several characters that no font of ours holds whole, typed or composed.
struct LookUps {
    std::vector<char32_t> characters;
    std::vector<QString> clusters;

    bool empty() const { return characters.empty() && clusters.empty(); }
};

LookUps toLookUp(const Fallback& state, const QString& text, const QFont& font)
{
    const QRawFont ours = QRawFont::fromFont(font);
    LookUps wanted;
    for (char32_t c : glyphCharacters(text))
        if (!ours.supportsCharacter(c) && !state.lookedUp.count(c))
            wanted.characters.push_back(c);
    for (const ClusterSpan& span : graphemeClusters(text)) {
        const QString cluster = text.mid(span.from, span.length);
        const std::vector<char32_t> characters = glyphCharacters(cluster);
        if (characters.size() < 2 || holdsAll(ours, characters) || holdsAll(ours, glyphCharacters(composed(cluster)))
            || state.clustersLookedUp.contains(cluster)
            || std::find(wanted.clusters.begin(), wanted.clusters.end(), cluster) != wanted.clusters.end())
            continue;
        wanted.clusters.push_back(cluster);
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

QString FontsInUse::familyDrawing(const std::vector<char32_t>& characters) const
{
    for (const StandIn& standIn : fallback().standIns)
        if (standIn.holds(characters))
            return familyOf(standIn);
    return {};
}

ClusterDrawing FontsInUse::drawing(const QString& cluster, const QRawFont& ours) const
{
    const std::vector<char32_t> typed = glyphCharacters(cluster);
    if (holdsAll(ours, typed))
        return {cluster, {}};
    const QString whole = composed(cluster);
    const std::vector<char32_t> composedCharacters = glyphCharacters(whole);
    if (holdsAll(ours, composedCharacters))
        return {whole, {}};
    if (QString family = familyDrawing(typed); !family.isEmpty())
        return {cluster, family};
    if (QString family = familyDrawing(composedCharacters); !family.isEmpty())
        return {whole, family};
    return {cluster, {}};
}

QString machineFontsDigest()
{
    const std::unique_lock<std::shared_mutex> changing(fontsMutex());
    Fallback& state = fallback();
    if (!state.machine.available())
        return QStringLiteral("none");
    return QString::fromLatin1(
        QCryptographicHash::hash(state.machine.description(), QCryptographicHash::Sha256).toHex().left(16));
}

bool coverText(const QString& text, const QFont& font)
{
    // Most lines: nothing to look up, and no lock taken.
    if (plainAscii(text))
        return false;
    Fallback& state = fallback();
    {
        const std::shared_lock<std::shared_mutex> reading(fontsMutex());
        if (toLookUp(state, text, font).empty())
            return false;
    }
    const std::unique_lock<std::shared_mutex> changing(fontsMutex());
    // Another thread may have looked them up in between.
    const LookUps wanted = toLookUp(state, text, font);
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
    // Looked up even where a font brought in earlier holds it: the machine may rank
    // another first for it (the stand-ins are listed in the machine's order, so that the
    // font found is the first that holds it). A colour font goes first, so that emoji
    // keep their colours; a cluster is looked up as typed, then composed.
    const auto lookUp = [&](const std::vector<char32_t>& characters) {
        if (const std::optional<StandIn> colour = state.machine.findInColour(characters)) {
            add(*colour);
            return true;
        }
        bool found = false;
        for (bool bold : {false, true})
            if (const std::optional<StandIn> writing = state.machine.findInWriting(characters, bold)) {
                add(*writing);
                found = true;
            }
        return found;
    };
    for (char32_t c : wanted.characters) {
        state.lookedUp.insert(c);
        if (available)
            lookUp({c});
    }
    if (state.clustersLookedUp.size() + qsizetype(wanted.clusters.size()) > ClustersRemembered)
        state.clustersLookedUp.clear();
    for (const QString& cluster : wanted.clusters) {
        state.clustersLookedUp.insert(cluster);
        if (available && !lookUp(glyphCharacters(cluster)))
            lookUp(glyphCharacters(composed(cluster)));
    }
    if (!added)
        return false;
    std::stable_sort(state.standIns.begin(), state.standIns.end(), [](const StandIn& a, const StandIn& b) {
        return a.colour != b.colour ? a.colour : a.rank < b.rank;
    });
    if (installStandIns(state.standIns))
        return true;
    // Nothing joined: these are looked up again the next time they are drawn, and no font
    // counts as ours that is not.
    state.standIns = installed;
    for (char32_t c : wanted.characters)
        state.lookedUp.erase(c);
    for (const QString& cluster : wanted.clusters)
        state.clustersLookedUp.remove(cluster);
    return false;
}

} // namespace render
