// The fonts a session holds: a thread that would wait for itself is refused, a look-up
// never waits for drawings, the memory of clusters keeps its bound, and what a sign
// looks like never depends on what was drawn before it.
#include "render/ClusterMemory.h"
#include "render/FontSession.h"
#include "render/Fonts.h"
#include "render/SignRenderer.h"
#include "sign/BmpReader.h"
#include "sign/FaceTable.h"
#include "sign/Snapshot.h"

#include <QString>
#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <string>
#include <vector>

namespace {

sign::SignState signSaying(const QString& text)
{
    sign::SignChoice choice;
    choice.layout = sign::findFace(22)->layout;
    choice.face = sign::readFaceFile(sign::faceFileIn(VESK_SOURCE_DIR "/Faces", 22));
    choice.lines[0] = u"Test";
    choice.lines[1] = text.toStdU16String();
    return sign::signFor(std::move(choice));
}

// An ideograph with a combining mark over it: the `n`th of 2,352,104, each a cluster
// no font of ours holds.
QString novelCluster(int n)
{
    const char32_t cluster[] = {char32_t(0x4E00 + n % 20992), char32_t(0x0300 + n / 20992 % 112)};
    return QString::fromUcs4(cluster, 2);
}

} // namespace

TEST(ClusterMemory, ForgetsTheLongestUnusedPastItsCapacity)
{
    render::ClusterMemory memory(3);
    const auto choice = [](const char* family) { return render::FontChoice{QString::fromLatin1(family), false}; };
    memory.remember(QStringLiteral("a"), choice("A"));
    memory.remember(QStringLiteral("b"), choice("B"));
    memory.remember(QStringLiteral("c"), choice("C"));
    ASSERT_TRUE(memory.recall(QStringLiteral("a")));  // now the last used
    memory.remember(QStringLiteral("d"), choice("D"));
    memory.remember(QStringLiteral("c"), render::FontChoice{QStringLiteral("C2"), true});  // again: updated, not added
    EXPECT_EQ(memory.size(), 3u);
    EXPECT_FALSE(memory.recall(QStringLiteral("b")));
    for (const char* kept : {"a", "c", "d"})
        EXPECT_TRUE(memory.recall(QString::fromLatin1(kept))) << kept;
    const std::optional<render::FontChoice> c = memory.recall(QStringLiteral("c"));
    ASSERT_TRUE(c);
    EXPECT_EQ(c->family, QStringLiteral("C2"));
    EXPECT_TRUE(c->composed);

    render::ClusterMemory flooded(100);
    for (int i = 0; i < 5000; ++i) {
        flooded.remember(novelCluster(i), choice("F"));
        ASSERT_LE(flooded.size(), 100u);
    }
    EXPECT_TRUE(flooded.recall(novelCluster(4999)));
    EXPECT_FALSE(flooded.recall(novelCluster(4899)));
}

TEST(FontSession, AThreadThatHoldsTheFontsIsRefusedASecondHold)
{
    const QString georgian = QStringLiteral("ქართული");
    {
        const render::FontsInUse fonts;
        EXPECT_THROW(render::FontsInUse{}, render::FontsHeldTwice);
        EXPECT_THROW(render::coverText(georgian, render::writingFont(true)), render::FontsHeldTwice);
        // Text our fonts hold needs nothing, so nothing is refused.
        EXPECT_FALSE(render::coverText(QStringLiteral("Salut"), render::writingFont(true)));
        // Another thread draws meanwhile.
        auto other = std::async(std::launch::async, [] {
            const render::FontsInUse theirs;
            return true;
        });
        EXPECT_TRUE(other.get());
    }
    // Once it is let go, both are taken again.
    render::coverText(georgian, render::writingFont(true));
    const render::FontsInUse again;
}

TEST(FontSession, LookingUpNewClustersNeverWaitsForADrawing)
{
    // The ideographs' font is in; then, while this thread draws, another looks up
    // clusters never seen, which that font holds.
    render::coverText(novelCluster(7), render::writingFont(true));
    std::future<bool> lookingUp;
    bool answeredWhileDrawing = false;
    {
        const render::FontsInUse drawing;
        lookingUp = std::async(std::launch::async, [] {
            bool joined = false;
            for (int i = 1; i <= 20; ++i)
                joined |= render::coverText(novelCluster(7 + 20992 * i), render::writingFont(true));
            return joined;
        });
        // Were it to wait for the drawing, it would wait until this hold ends.
        answeredWhileDrawing = lookingUp.wait_for(std::chrono::seconds(60)) == std::future_status::ready;
    }
    EXPECT_TRUE(answeredWhileDrawing);
    EXPECT_FALSE(lookingUp.get());
}

TEST(FontSession, ASignIsDrawnTheSameWhateverWasDrawnBefore)
{
    // Texts whose fonts overlap (the ideographs' fonts hold Greek, Cyrillic and Latin
    // marks too; several fonts hold Arabic or emoji), each drawn in a new session alone,
    // then after all the others, in both orders.
    const std::vector<QString> texts = {
        QStringLiteral("中文 ελληνικά"),  QStringLiteral("Ωμέγα Привет"),     QStringLiteral("한국어 ä̃"),
        QStringLiteral("مرحبا ❤️ 👍🏽"),    QStringLiteral("नमस्ते ক্ষ"),           QStringLiteral("ş̌ ǅ ℌ ⁂ ₿"),
        QStringLiteral("日本語 ёжик ǯ"), QStringLiteral("𝔘𝔫𝔦𝔠𝔬𝔡𝔢 ✓ ☃"),
    };
    std::vector<sign::Bitmap> alone;
    for (const QString& text : texts) {
        const render::FontSession fresh;
        alone.push_back(render::renderSign(signSaying(text)));
    }
    for (bool backwards : {false, true}) {
        const render::FontSession fresh;
        std::vector<sign::Bitmap> drawn(texts.size());
        for (std::size_t k = 0; k < texts.size(); ++k) {
            const std::size_t i = backwards ? texts.size() - 1 - k : k;
            drawn[i] = render::renderSign(signSaying(texts[i]));
        }
        for (std::size_t i = 0; i < texts.size(); ++i)
            EXPECT_TRUE(drawn[i] == alone[i]) << texts[i].toStdString() << (backwards ? ", backwards" : "");
    }
}

TEST(FontSession, AClusterForgottenIsDrawnAsBefore)
{
    // More new clusters than are remembered, between two drawings of the same sign.
    const render::FontSession fresh;
    const sign::SignState sign = signSaying(QStringLiteral("ä̃ ক্ষ ") + novelCluster(3));
    const sign::Bitmap before = render::renderSign(sign);
    for (int i = 0; i < 5000; ++i)
        render::coverText(novelCluster(100 + i), render::writingFont(true));
    EXPECT_TRUE(render::renderSign(sign) == before);
}

TEST(FontSession, AThreadThatDrewBeforeTheFontsCameInDrawsAsAnother)
{
    // A cluster that no font holds whole (an ideograph with a Devanagari vowel sign) is
    // drawn by ours and Qt's fallback to the machine's fonts, character by character:
    // alike on a thread that drew a character no font holds (Qt's fallback looked for
    // one among none) before the machine's fonts came in, which renews nothing of it.
    const render::FontSession fresh;
    const sign::SignState latin = signSaying(QStringLiteral("Salut \u0378"));
    const sign::SignState mixed = signSaying(QStringLiteral("中ि ok"));
    std::promise<void> fontsIn;
    auto drawnBefore = std::async(std::launch::async, [&, waiting = fontsIn.get_future()]() mutable {
        render::renderSign(latin);
        waiting.wait();
        return render::renderSign(mixed);
    });
    EXPECT_TRUE(render::coverText(QStringLiteral("ქართული"), render::writingFont(true)));
    fontsIn.set_value();
    const sign::Bitmap here = render::renderSign(mixed);
    EXPECT_TRUE(drawnBefore.get() == here);
}
