#pragma once
#include <QFont>
#include <QRawFont>
#include <QString>

#include <shared_mutex>
#include <vector>

namespace render {

// Whatever a user writes shows: a character that our fonts lack is drawn from a font of
// the machine, the one the machine's own font configuration would take for it in
// sans-serif writing (a colour font first where one holds it, so that emoji keep their
// colours). The machine's configuration is read only the first time a text needs one of
// its fonts, never at start-up; each character is looked up once. So is each cluster of
// several characters (render/Clusters.h) that no font of ours holds whole: a letter and
// its marks, an emoji sequence, a syllable are drawn by one font that holds all of it.
//
// Makes every character of `text` drawable in `font` as far as the machine allows, on
// any thread. The answer is true when a font of the machine joined ours: text laid out
// before (an edit box's) must be laid out again. It is false when nothing changed:
// every character was drawable already, no font holds the others, or the machine's font
// configuration could not be read or ours could not be made anew. Never call it while
// this thread holds a FontsInUse.
bool coverText(const QString& text, const QFont& font);

// What the machine's fonts would draw in place of ours: the fonts its configuration
// ranks for sans-serif writing, each by its file, face and size, as a hex digest. Two
// machines with the same digest draw every sign alike; one whose fonts differ (another
// font installed, a newer version, none at all) has another. Reads the machine's
// configuration, so never at a window's start-up; "none" where it cannot be read.
QString machineFontsDigest();

// How a grapheme cluster is drawn whole by one font.
struct ClusterDrawing {
    QString text;    // the cluster as typed, or composed where only that form is whole in a font
    QString family;  // the machine's font that draws it; empty where ours does (or none can)
};

// Held while text is drawn where other threads may draw too (the sign server renders on
// several): the fonts do not change under it, and this thread's own cache of fonts,
// which Qt keeps per thread, is renewed first if they changed since it last drew.
class FontsInUse {
public:
    FontsInUse();
    FontsInUse(const FontsInUse&) = delete;
    FontsInUse& operator=(const FontsInUse&) = delete;

    // The font that draws `cluster` whole: ours (`ours`, the line's font) where it holds
    // it as typed or composed; else the first font of the machine brought in (in the
    // order Qt's own fallback takes them) that holds it as typed, else composed; else
    // ours, which draws what it can and Qt's fallback the rest, character by character.
    ClusterDrawing drawing(const QString& cluster, const QRawFont& ours) const;

private:
    QString familyDrawing(const std::vector<char32_t>& characters) const;

    std::shared_lock<std::shared_mutex> lock_;
};

} // namespace render
