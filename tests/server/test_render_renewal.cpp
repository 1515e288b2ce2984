// A render thread renewed drops what Qt kept on it (its fonts opened, its glyphs drawn):
// signs drawn each on a thread of its own, in one order, are byte for byte those drawn
// by one thread that keeps everything, in the other order.
#include "render/SignRenderer.h"
#include "server/HeldFaces.h"
#include "server/RenderPool.h"
#include "server/SignUrl.h"
#include "sign/ScaledWriters.h"
#include "sign/SignState.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <future>
#include <map>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace std::chrono_literals;

struct Drawn {
    std::vector<std::uint8_t> bytes;
    std::thread::id thread;
};

// Each address's file, as the server draws it, from a pool with that much work per thread.
std::map<std::string, Drawn> drawAll(const std::vector<std::string>& targets, std::chrono::nanoseconds workPerThread)
{
    static const server::HeldFaces faces = server::HeldFaces::read(VESK_SOURCE_DIR "/Faces");
    std::map<std::string, Drawn> drawn;
    server::RenderPool pool(1, targets.size(), server::PoolTiming{1h, workPerThread});
    for (const std::string& target : targets) {
        const server::SignUrl parsed = server::parseSignUrl(target);
        const auto* request = std::get_if<server::SignRequest>(&parsed);
        if (!request) {
            ADD_FAILURE() << target << " is refused";
            continue;
        }
        Drawn& each = drawn[target];
        std::promise<void> done;
        const bool queued = pool.tryPost([request = *request, &each, &done] {
            const sign::Bitmap picture = render::renderSign(sign::signFor(request, *faces.picture(request.face)));
            each.bytes = sign::encodeOrder(request, picture);
            each.thread = std::this_thread::get_id();
            done.set_value();
        });
        EXPECT_TRUE(queued) << target;
        if (!queued)
            continue;
        // One at a time, and never finishing meanwhile: a finishing pool renews no thread.
        done.get_future().wait();
    }
    pool.finish();
    return drawn;
}

TEST(RenderRenewal, ASignIsTheSameOnARenewedThread)
{
    // Every format; characters of our fonts and of the machine's, some never drawn
    // before in this process, so that the thread that keeps everything draws them
    // with fonts and glyphs that the renewed ones open afresh.
    const std::vector<std::string> targets = {
        "/signe/22/Salut/les_amis.png",
        "/signe/05/%E4%B8%AD%E6%96%87/%CE%B5%CE%BB%CE%BB%CE%B7%CE%BD%CE%B9%CE%BA%CE%AC.gif",
        "/signe/09/%D9%85%D8%B1%D8%AD%D8%A8%D8%A7/%E2%9D%A4%EF%B8%8F.png",
        "/signe/13/%E6%97%A5%CC%83%E6%9C%AC%CC%8C/Salut.jpg",
        "/signe/16/%E0%A4%A8%E0%A4%AE%E0%A4%B8%E0%A5%8D%E0%A4%A4%E0%A5%87.bmp",
        "/signe/24/Salut/les_amis.png",
        "/signe/01/%ED%95%9C%EA%B5%AD%EC%96%B4_%C3%A4%CC%83.png",
    };
    std::vector<std::string> backwards(targets.rbegin(), targets.rend());
    const std::map<std::string, Drawn> kept = drawAll(backwards, 1h);
    // No work allowed: a thread is renewed after every sign.
    const std::map<std::string, Drawn> renewed = drawAll(targets, 0ns);
    std::set<std::thread::id> keptThreads;
    for (const std::string& target : targets) {
        SCOPED_TRACE(target);
        ASSERT_EQ(kept.count(target), 1u);
        ASSERT_EQ(renewed.count(target), 1u);
        EXPECT_FALSE(kept.at(target).bytes.empty());
        EXPECT_TRUE(kept.at(target).bytes == renewed.at(target).bytes);
        keptThreads.insert(kept.at(target).thread);
    }
    EXPECT_EQ(keptThreads.size(), 1u);
    // Each renewed thread is started while the one it replaces still runs, so two in
    // a row are never the same.
    for (std::size_t i = 1; i < targets.size(); ++i)
        EXPECT_NE(renewed.at(targets[i]).thread, renewed.at(targets[i - 1]).thread) << targets[i];
}

} // namespace
