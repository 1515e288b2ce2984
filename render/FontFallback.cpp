#include "render/FontFallback.h"

#include "render/Clusters.h"
#include "render/Fonts.h"

#include <QCryptographicHash>
#include <QFontDatabase>
#include <QRawFont>

#include <fontconfig/fontconfig.h>

#include <algorithm>

namespace render {

namespace {

QString familyOf(const StandIn& standIn)
{
    FcChar8* family = nullptr;
    if (FcPatternGetString(standIn.font, FC_FAMILY, 0, &family) != FcResultMatch)
        return {};
    return QString::fromUtf8(reinterpret_cast<const char*>(family));
}

// Our rules: for each of our families, the stand-ins after it in their order. fontconfig
// then offers them to Qt as the fallbacks of our fonts, in that order, and Qt takes for
// each character the first that holds it (the window's edit boxes and labels).
QString rulesFor(const std::vector<StandIn>& standIns)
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
    if (!accept.isEmpty())
        for (const char* ours : {VeskSans, VeskSerif, VeskHeavy})
            rules += QStringLiteral("<alias binding=\"strong\"><family>%1</family><accept>%2</accept></alias>")
                         .arg(QString::fromLatin1(ours), accept);
    return rules + QStringLiteral("</fontconfig>");
}

// A configuration of our own again, with no rules of the machine (ours keep drawing
// exactly as before), listing the stand-ins; Qt reads it anew.
bool installStandIns(const std::vector<StandIn>& standIns)
{
    FcConfig* config = FcConfigCreate();
    if (!config)
        return false;
    if (!FcConfigParseAndLoadFromMemory(config, reinterpret_cast<const FcChar8*>(rulesFor(standIns).toUtf8().constData()),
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
    // Qt reads the font list anew, and forgets the fonts and fallbacks it chose on this
    // thread, when its application fonts change: ours are registered again, into the
    // new configuration. Other threads' choices need no renewal: the sign's writing names
    // the font of each cluster that ours lack (FontsInUse::drawing), and the fonts once
    // brought in stay for the session.
    QFontDatabase::removeAllApplicationFonts();
    registerOwnFonts();
    return true;
}

} // namespace

bool Fallback::machineAvailable()
{
    std::call_once(machineRead_, [this] { machineAvailable_ = machine_.available(); });
    return machineAvailable_;
}

bool Findings::needMachineFonts() const
{
    return std::any_of(choices.begin(), choices.end(), [](const auto& c) { return !c.second.family.isEmpty(); });
}

// A colour font first, so that emoji keep their colours; else the first of the
// machine's ranking for regular or bold writing, whichever it ranks higher (regular
// where even).
FontChoice Fallback::find(const std::vector<char32_t>& characters)
{
    if (!machineAvailable())
        return FontChoice{{}, false};
    if (const std::optional<StandIn> colour = machine_.findInColour(characters))
        return FontChoice{familyOf(*colour), false};
    const std::optional<StandIn> regular = machine_.findInWriting(characters, false);
    const std::optional<StandIn> bold = machine_.findInWriting(characters, true);
    const std::optional<StandIn>& first = regular && (!bold || regular->rank <= bold->rank) ? regular : bold;
    return FontChoice{first ? familyOf(*first) : QString(), false};
}

LookUps Fallback::unknown(const QString& text, const QFont& font)
{
    const QRawFont ours = QRawFont::fromFont(font);
    LookUps wanted;
    const auto want = [&](const QString& piece) {
        if (!memory_.recall(piece) && std::find(wanted.texts.begin(), wanted.texts.end(), piece) == wanted.texts.end())
            wanted.texts.push_back(piece);
    };
    const std::lock_guard<std::mutex> remembering(memoryMutex_);
    for (char32_t c : glyphCharacters(text))
        if (!ours.supportsCharacter(c))
            want(QString::fromUcs4(&c, 1));
    for (const ClusterSpan& span : graphemeClusters(text)) {
        const QString cluster = text.mid(span.from, span.length);
        const std::vector<char32_t> characters = glyphCharacters(cluster);
        if (characters.size() >= 2 && !holdsAll(ours, characters)
            && !holdsAll(ours, glyphCharacters(composed(cluster))))
            want(cluster);
    }
    return wanted;
}

Findings Fallback::search(const LookUps& wanted)
{
    Findings found;
    for (const QString& text : wanted.texts) {
        FontChoice choice = find(glyphCharacters(text));
        if (choice.family.isEmpty())
            if (const FontChoice whole = find(glyphCharacters(composed(text))); !whole.family.isEmpty())
                choice = FontChoice{whole.family, true};
        found.choices.emplace_back(text, choice);
    }
    return found;
}

bool Fallback::bringIn(const Findings& found)
{
    const auto remember = [&] {
        const std::lock_guard<std::mutex> remembering(memoryMutex_);
        for (const auto& [text, choice] : found.choices)
            memory_.remember(text, choice);
    };
    if (!found.needMachineFonts()) {
        remember();
        return false;
    }
    {
        const std::shared_lock<std::shared_mutex> reading(drawing_);
        if (!standIns_.empty()) {
            remember();
            return false;
        }
    }
    const std::unique_lock<std::shared_mutex> changing(drawing_);
    if (!standIns_.empty()) {  // another thread brought them in meanwhile
        remember();
        return false;
    }
    std::vector<StandIn> next = machine_.all();
    if (!installStandIns(next))
        return false;
    standIns_ = std::move(next);
    for (const StandIn& s : standIns_)
        families_.insert(familyOf(s));
    remember();
    return true;
}

FontChoice Fallback::choiceFor(const QString& cluster, const std::vector<char32_t>& typed,
                               const std::vector<char32_t>& composedCharacters)
{
    {
        const std::lock_guard<std::mutex> remembering(memoryMutex_);
        if (const std::optional<FontChoice> known = memory_.recall(cluster))
            return *known;
    }
    // Forgotten, or never looked up: found again, but not remembered, as its fonts may
    // not be in (bringIn remembers what it brought in).
    if (FontChoice choice = find(typed); !choice.family.isEmpty())
        return choice;
    if (FontChoice choice = find(composedCharacters); !choice.family.isEmpty())
        return FontChoice{choice.family, true};
    return FontChoice{{}, false};
}

bool Fallback::install()
{
    const std::unique_lock<std::shared_mutex> changing(drawing_);
    return installStandIns(standIns_);
}

QString Fallback::machineDigest()
{
    if (!machineAvailable())
        return QStringLiteral("none");
    return QString::fromLatin1(
        QCryptographicHash::hash(machine_.description(), QCryptographicHash::Sha256).toHex().left(16));
}

} // namespace render
