#pragma once
#include "render/ClusterMemory.h"
#include "render/MachineFonts.h"

#include <QFont>
#include <QSet>
#include <QString>

#include <mutex>
#include <shared_mutex>
#include <utility>
#include <vector>

// The renderer's own side of a font session (render/FontSession.h): the machine's fonts,
// those brought in, and the choices remembered. Nothing outside render/ uses it.
namespace render {

// The characters of a text that our fonts lack (each alone, as Qt's own fallback takes
// them in the edit boxes and labels), and its clusters of several characters that no
// font of ours holds whole, typed or composed: what is not remembered yet.
struct LookUps {
    std::vector<QString> texts;

    bool empty() const { return texts.empty(); }
};

// What the machine's fonts answer for them: each text's choice.
struct Findings {
    std::vector<std::pair<QString, FontChoice>> choices;

    bool needMachineFonts() const;
};

class Fallback {
public:
    // Remembered choices: without number (clusters are), so the oldest are forgotten.
    static constexpr std::size_t ClustersRemembered = 4096;

    Fallback() : memory_(ClustersRemembered) {}
    Fallback(const Fallback&) = delete;
    Fallback& operator=(const Fallback&) = delete;

    // Drawing holds it shared; bringing a font in holds it alone.
    std::shared_mutex& drawing() { return drawing_; }

    // What `text` in `font` needs that is not remembered.
    LookUps unknown(const QString& text, const QFont& font);
    // The machine's answer for them: holds no lock that drawing needs.
    Findings search(const LookUps& wanted);
    // Remembers the choices, bringing the machine's fonts in where they are not yet:
    // true when they joined. Takes the drawing lock alone only then, once a session
    // where it succeeds; nothing is remembered where it failed, so it is looked up again.
    bool bringIn(const Findings& found);

    // How `cluster` is drawn where ours lacks it, with the drawing lock held (shared).
    // The same whether remembered or not: one forgotten is found again.
    FontChoice choiceFor(const QString& cluster, const std::vector<char32_t>& typed,
                         const std::vector<char32_t>& composedCharacters);
    // Whether `family` was brought in, with the drawing lock held.
    bool broughtIn(const QString& family) const { return families_.contains(family); }

    // The fonts brought in, in force again (our fonts alone where there is none): for a
    // session made, and for the one before when a later one ends.
    bool install();

    QString machineDigest();

private:
    bool machineAvailable();
    FontChoice find(const std::vector<char32_t>& characters);

    std::shared_mutex drawing_;
    MachineFonts machine_;
    std::once_flag machineRead_;
    bool machineAvailable_ = false;
    // The machine's fonts once brought in: all of those it ranks, colour fonts first, then
    // in its order. Brought in all at once, so that the fonts change once a session: Qt
    // renews the fonts and fallbacks a thread chose at a change only for the fonts it
    // drew with since the change before. Changed with drawing_ held alone.
    std::vector<StandIn> standIns_;
    QSet<QString> families_;
    std::mutex memoryMutex_;
    ClusterMemory memory_;
};

} // namespace render
