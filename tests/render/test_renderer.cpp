// The one drawing of a sign: what a save keeps of it, and the same pixels whatever
// thread draws it, while other threads draw too.
#include "render/SignRenderer.h"
#include "sign/BmpReader.h"
#include "sign/FaceTable.h"
#include "sign/SignPanel.h"
#include "sign/Snapshot.h"

#include <QString>
#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

namespace {

sign::Bitmap sampleFace(int number)
{
    return sign::readFaceFile(sign::faceFileIn(VESK_SOURCE_DIR "/Faces", number));
}

sign::Bitmap crop(const sign::Bitmap& picture, const sign::Rect& r)
{
    sign::Bitmap out(r.width, r.height);
    for (int y = 0; y < r.height; ++y)
        for (int x = 0; x < r.width; ++x)
            out.at(x, y) = picture.at(r.left + x, r.top + y);
    return out;
}

// Signs of every kind: each face, lines in our fonts and in the machine's (which bring
// fonts in while other threads draw), ampersands, tabs, cut lines, colours.
std::vector<sign::SignState> variedSigns(std::size_t count)
{
    static const char* const texts[] = {
        "Salut", "les amis", "à bientôt & merci", "R&&D\tok", "ABCDEFGHIJKLMNOPQRSTUVW", "Привет мир",
        "日本語 한국어", "😀 👍🏽", "مرحبا", "नमस्ते", "Ωmega", "",
    };
    std::vector<sign::SignState> signs;
    for (std::size_t i = 0; i < count; ++i) {
        const sign::FaceEntry& face = sign::FaceTable[i % sign::FaceTable.size()];
        sign::SignChoice choice;
        choice.layout = face.layout;
        choice.face = sampleFace(face.number);
        for (std::size_t l = 0; l < 3; ++l)
            choice.lines[l] = QString::fromUtf8(texts[(i * 7 + l * 5) % std::size(texts)]).toStdU16String();
        if (i % 3 == 0)
            choice.writing = sign::fromRgb(int(i % 256), 0, 128);
        if (i % 4 == 1)
            choice.board = sign::fromRgb(255, 255, int(i % 200));
        if (i % 5 == 2)
            choice.background = sign::fromRgb(0x33, 0x66, 0xCC);
        signs.push_back(sign::signFor(std::move(choice)));
    }
    return signs;
}

} // namespace

TEST(SignRenderer, TheSavedPictureIsThePanelsSignAreaWithTheWindowColourWhite)
{
    std::vector<sign::SignState> signs = variedSigns(6);
    // A background in the window's own colour turns white in the saved picture, as the
    // save's transparent corner makes it.
    signs.push_back(sign::withBackgroundColour(signs.front(), sign::WindowColor));
    for (const sign::SignState& s : signs) {
        const sign::Bitmap panel = render::renderSignPanel(s);
        ASSERT_EQ(panel.width, sign::SignPanelRect.width);
        ASSERT_EQ(panel.height, sign::SignPanelRect.height);
        const sign::Bitmap saved = render::renderSign(s);
        EXPECT_EQ(saved, sign::snapshotFromSignArea(crop(panel, sign::SnapshotInPanel)));
    }
    // The bottom-left corner, where the face is transparent.
    EXPECT_EQ(render::renderSignPanel(signs.back()).at(16, 26 + 121), sign::toPixel(sign::WindowColor));
    EXPECT_EQ(render::renderSign(signs.back()).at(0, 121), sign::rgb(255, 255, 255));
}

TEST(SignRenderer, AHiddenThirdLineKeepsItsTextAndDrawsNothing)
{
    sign::SignChoice choice;
    choice.layout = sign::TwoLineLayout;
    choice.face = sampleFace(5);
    choice.lines = {u"Un", u"Deux", u"Trois"};
    const sign::SignState withThird = sign::signFor(choice);
    choice.lines[2].clear();
    EXPECT_EQ(render::renderSignPanel(withThird), render::renderSignPanel(sign::signFor(choice)));
    EXPECT_EQ(withThird.LineTexts[2], u"Trois");
}

TEST(SignRenderer, FourThreadsDrawEachSignAsItIsDrawnAlone)
{
    // Drawn on four threads first, so that the machine's fonts come in while other
    // threads draw; then each again, alone.
    const std::vector<sign::SignState> signs = variedSigns(1000);
    std::vector<sign::Bitmap> inThreads(signs.size());
    std::atomic<std::size_t> next{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([&] {
            for (std::size_t i; (i = next.fetch_add(1)) < signs.size();)
                inThreads[i] = render::renderSign(signs[i]);
        });
    for (std::thread& t : threads)
        t.join();
    int different = 0;
    for (std::size_t i = 0; i < signs.size(); ++i)
        if (!(inThreads[i] == render::renderSign(signs[i])))
            ++different;
    EXPECT_EQ(different, 0);
}
