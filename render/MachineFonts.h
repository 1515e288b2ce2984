#pragma once
#include <QByteArray>

#include <fontconfig/fontconfig.h>

#include <optional>
#include <vector>

namespace render {

// A font of the machine standing in for characters that ours lack.
struct StandIn {
    FcPattern* font;  // as the machine's configuration lists it, which keeps it
    bool colour;      // a colour font (emoji)
    int rank;         // where the machine ranks it for sans-serif writing

    // Whether it has a glyph for every one of `characters`.
    bool holds(const std::vector<char32_t>& characters) const;
};

// The machine's fonts as its own configuration lists and ranks them for sans-serif
// writing, regular and bold (our user-written text is Vesk Sans in both). Once read
// (available), it is searched on any thread; reading it is not safe on several at once.
// The patterns it hands out may be read on any thread.
class MachineFonts {
public:
    MachineFonts() = default;
    MachineFonts(const MachineFonts&) = delete;
    MachineFonts& operator=(const MachineFonts&) = delete;
    ~MachineFonts();

    // Reads the machine's configuration and font list (its caches) on the first call.
    bool available();

    // The ranked fonts, one line each (file, face index, size of the file), regular then
    // bold: what a choice of stand-ins depends on. Empty where the machine has none.
    QByteArray description();

    // The colour font (emoji) that holds all of `characters`, if the machine has one:
    // it goes before any other, so that emoji keep their colours.
    std::optional<StandIn> findInColour(const std::vector<char32_t>& characters) const
    {
        return find(characters, false, true);
    }
    // The font the machine ranks first for sans-serif writing of this weight among those
    // that hold all of `characters`.
    std::optional<StandIn> findInWriting(const std::vector<char32_t>& characters, bool bold) const
    {
        return find(characters, bold, false);
    }

    // Every ranked font, each once (where the machine ranks it higher of its two
    // places), colour fonts first, then in the machine's order.
    std::vector<StandIn> all() const;

private:
    std::optional<StandIn> find(const std::vector<char32_t>& characters, bool bold, bool inColour) const;

    FcConfig* config_ = nullptr;
    FcFontSet* ranked_[2] = {nullptr, nullptr};
    bool tried_ = false;
};

} // namespace render
