#pragma once
#include "sign/Errors.h"

#include <QFont>
#include <QRawFont>
#include <QString>

#include <cstdint>
#include <memory>
#include <shared_mutex>

// Whatever a user writes shows: a character that our fonts lack is drawn from a font of
// the machine, the one the machine's own font configuration would take for it in
// sans-serif writing (a colour font first where one holds it, so that emoji keep their
// colours). So is each cluster of several characters (render/Clusters.h) that no font
// of ours holds whole: a letter and its marks, an emoji sequence, a syllable are drawn by
// one font that holds all of it. Which font draws a text depends on that text and the
// machine's fonts alone, never on what was drawn before: a sign's bytes are the same
// whatever came first.
//
// The machine's configuration is read only the first time a text needs one of its
// fonts, never at start-up; its fonts are brought in then, all at once.
namespace render {

class Fallback;

// The program's fonts and the fonts of the machine it brought in for them. Each
// program's `main` makes one before the Qt application object (it installs the
// program's own font configuration, render/Fonts.h) and keeps it until the end; the
// drawings of that program use it. A session made while another lives takes its place
// until it ends, starting from our fonts alone again; the one before comes back then.
// Sessions are made and ended on the main thread, while no other thread draws.
class FontSession {
public:
    FontSession();
    FontSession(const FontSession&) = delete;
    FontSession& operator=(const FontSession&) = delete;
    ~FontSession();

    // The session the program's drawings use: the last one made that still lives.
    static FontSession& current();

    // Makes every character of `text` drawable in `font` as far as the machine allows,
    // on any thread. The answer is true when a font of the machine joined ours: text laid
    // out before (an edit box's) must be laid out again. It is false when nothing
    // changed: every character was drawable already, no font holds the others, or the
    // machine's font configuration could not be read or ours could not be made anew.
    // Looking the machine's fonts up never holds back a drawing; only bringing them in
    // does, for that moment, once a session. Refused (FontsHeldTwice) on a thread that holds a FontsInUse:
    // bringing a font in waits for every drawing to end, its own too.
    bool coverText(const QString& text, const QFont& font);

    // What the machine's fonts would draw in place of ours: the fonts its configuration
    // ranks for sans-serif writing, each by its file, face and size, as a hex digest.
    // Two machines with the same digest draw every sign alike; one whose fonts differ
    // (another font installed, a newer version, none at all) has another. Reads the
    // machine's configuration, so never at a window's start-up; "none" where it cannot
    // be read.
    QString machineFontsDigest();

private:
    friend class FontsInUse;

    std::unique_ptr<Fallback> fallback_;
    FontSession* previous_;
};

// FontSession::current().coverText.
bool coverText(const QString& text, const QFont& font);

// The clusters that a font of the machine drew in place of ours, in every session of the
// process, each time one was drawn, on any thread (what a server's metrics show).
std::uint64_t machineDrawnClusters();

// How a grapheme cluster is drawn whole by one font.
struct ClusterDrawing {
    QString text;    // the cluster as typed, or composed where only that form is whole in a font
    QString family;  // the machine's font that draws it; empty where ours does (or none can)
};

// A thread that takes the fonts twice (a FontsInUse, or coverText while it holds one)
// would wait for itself.
class FontsHeldTwice : public sign::Exception {
public:
    FontsHeldTwice();
};

// Held while text is drawn where other threads may draw too (the sign server renders on
// several): the fonts do not change under it. One thread holds one at most: a second,
// while the first lives, is refused (FontsHeldTwice) rather than waited for.
class FontsInUse {
public:
    // The fonts of the current session.
    FontsInUse();
    explicit FontsInUse(FontSession& session);
    FontsInUse(const FontsInUse&) = delete;
    FontsInUse& operator=(const FontsInUse&) = delete;
    ~FontsInUse();

    // The font that draws `cluster` whole: ours (`ours`, the line's font) where it holds
    // it as typed or composed; else the font the machine ranks first among those that
    // hold it as typed (a colour font before any other), else composed; else ours, which
    // draws what it can and Qt's fallback the rest, character by character.
    ClusterDrawing drawing(const QString& cluster, const QRawFont& ours) const;

private:
    Fallback& fallback_;
    std::shared_lock<std::shared_mutex> lock_;
};

} // namespace render
