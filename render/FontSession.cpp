#include "render/FontSession.h"

#include "render/Clusters.h"
#include "render/FontFallback.h"
#include "render/Fonts.h"

#include <QCoreApplication>

#include <fontconfig/fontconfig.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>

namespace render {

namespace {

FontSession* currentSession = nullptr;

// Whether this thread holds a FontsInUse.
thread_local bool fontsHeldHere = false;

// The clusters drawn by a font of the machine, in every session.
std::atomic<std::uint64_t> drawnByMachine{0};

// Before Qt reads any font: no font folder and no rules. Our fonts are registered by
// registerOwnFonts, and they carry their rendering settings themselves (pixelFont).
void installFontConfiguration()
{
    FcConfig* config = FcConfigCreate();
    if (!config)
        return;
    // The current configuration keeps a reference of its own. Should it fail, the
    // machine's configuration stays.
    FcConfigSetCurrent(config);
    FcConfigDestroy(config);
}

bool plainAscii(const QString& text)
{
    return std::all_of(text.begin(), text.end(), [](QChar c) { return c.unicode() < 0x80; });
}

} // namespace

FontsHeldTwice::FontsHeldTwice()
    : sign::Exception("les polices sont déjà tenues par ce fil : il s'attendrait lui-même")
{
}

FontSession::FontSession() : fallback_(std::make_unique<Fallback>()), previous_(currentSession)
{
    // Before the application object, Qt has read no font yet: our configuration is
    // enough. After it (a session made while another lives), Qt reads it anew.
    if (QCoreApplication::instance())
        fallback_->install();
    else
        installFontConfiguration();
    currentSession = this;
}

FontSession::~FontSession()
{
    currentSession = previous_;
    if (previous_ && QCoreApplication::instance())
        previous_->fallback_->install();
}

FontSession& FontSession::current()
{
    // Drawing with no session is a program that forgot to make one: nothing to go on.
    if (!currentSession)
        std::abort();
    return *currentSession;
}

bool FontSession::coverText(const QString& text, const QFont& font)
{
    // Most lines: nothing to look up, and no lock taken.
    if (plainAscii(text))
        return false;
    if (fontsHeldHere)
        throw FontsHeldTwice();
    const LookUps wanted = fallback_->unknown(text, font);
    if (wanted.empty())
        return false;
    // The search holds nothing that drawing needs: other threads draw meanwhile.
    return fallback_->bringIn(fallback_->search(wanted));
}

QString FontSession::machineFontsDigest() { return fallback_->machineDigest(); }

bool coverText(const QString& text, const QFont& font) { return FontSession::current().coverText(text, font); }

std::uint64_t machineDrawnClusters() { return drawnByMachine.load(std::memory_order_relaxed); }

FontsInUse::FontsInUse() : FontsInUse(FontSession::current()) {}

FontsInUse::FontsInUse(FontSession& session) : fallback_(*session.fallback_)
{
    // Checked before the lock: a second shared hold could wait for a change that waits
    // for the first.
    if (fontsHeldHere)
        throw FontsHeldTwice();
    lock_ = std::shared_lock<std::shared_mutex>(fallback_.drawing());
    fontsHeldHere = true;
}

FontsInUse::~FontsInUse() { fontsHeldHere = false; }

ClusterDrawing FontsInUse::drawing(const QString& cluster, const QRawFont& ours) const
{
    const std::vector<char32_t> typed = glyphCharacters(cluster);
    if (holdsAll(ours, typed))
        return {cluster, {}};
    const QString whole = composed(cluster);
    const std::vector<char32_t> composedCharacters = glyphCharacters(whole);
    if (holdsAll(ours, composedCharacters))
        return {whole, {}};
    const FontChoice choice = fallback_.choiceFor(cluster, typed, composedCharacters);
    // A font that could not be brought in draws nothing: ours and Qt's fallback do.
    if (choice.family.isEmpty() || !fallback_.broughtIn(choice.family))
        return {cluster, {}};
    drawnByMachine.fetch_add(1, std::memory_order_relaxed);
    return {choice.composed ? whole : cluster, choice.family};
}

} // namespace render
