/*
 * Makes the file for a sign on the render pool, with one drawing shared by everyone who asks for
 * it meanwhile. know comes first and fixes the key, the tag and the set of faces, and cached and
 * make work from what it gave. make joins a drawing under way, else answers from the cache, else
 * queues a drawing whose result answerAll hands out. mutex_ guards drawing_ alone, and the
 * callbacks are called with it released.
 */
#include "server/SignFiles.h"

#include "render/Fonts.h"
#include "render/SignRenderer.h"
#include "server/Answers.h"
#include "server/EntityTag.h"
#include "server/Metrics.h"
#include "sign/FaceTable.h"
#include "sign/ScaledWriters.h"
#include "sign/SignState.h"

#include <microhttpd.h>

#include <algorithm>
#include <chrono>
#include <exception>
#include <new>

namespace server {

namespace {

// A sign our fonts draw alone costs about the same each time; one that needs the
// machine's fonts may cost a search and glyphs never drawn, so it waits behind.
Lane laneOf(const SignRequest& request)
{
    const bool own = std::all_of(request.lines.begin(), request.lines.end(),
                                 [](const std::u16string& line) { return render::ownFontsHold(line); });
    return own ? Lane::Usual : Lane::Costly;
}

} // namespace

SignFiles::SignFiles(HeldFaces faces, std::string version, int threads, std::size_t cacheBytes,
                     std::size_t maxQueued)
    : faces_(std::move(faces), std::move(version)),
      cache_(cacheBytes),
      refusals_(WaitBudget, maxQueued),
      pool_(threads, maxQueued)
{
}

SignFiles::Known SignFiles::know(const SignRequest& request) const
{
    Known known;
    // Holding this set in the result keeps its pictures alive until the drawing ends, even if a
    // reload replaces the faces meanwhile.
    known.served = faces_.current();
    const HeldFaces& faces = known.served->faces;
    if (!faces.picture(request.face)) {
        const char* const when = known.served->generation == 0 ? "au démarrage du serveur" : "au dernier rechargement";
        known.refusal = Refusal{MHD_HTTP_INTERNAL_SERVER_ERROR, "le visage " + sign::faceNumberText(request.face)
                                                   + " n'a pas pu être lu " + when};
        return known;
    }
    const std::string canonical = canonicalTarget(request);
    known.key = std::to_string(known.served->generation) + " " + canonical;
    // The tag takes the face's digest where the key takes the generation: a reload that leaves the
    // face's digest unchanged changes the key but not the tag.
    known.tag = signTag(canonical, known.served->version, faces.digest(request.face));
    return known;
}

// Called without mutex_, while make calls the cache with it held and render threads store into it,
// so the cache's own calls must bear concurrent use.
std::shared_ptr<const SignFile> SignFiles::cached(const std::string& key) { return cache_.find(key); }

SignOutcome SignFiles::draw(const SignRequest& request, const Known& known) const
{
    // Comes before the picture is dereferenced below: a face without a picture has its refusal set
    // by know.
    if (known.refusal)
        return *known.refusal;
    try {
        const sign::Bitmap& face = *known.served->faces.picture(request.face);
        const auto began = std::chrono::steady_clock::now();
        const sign::Bitmap picture = render::renderSign(sign::signFor(request, face));
        const auto drawn = std::chrono::steady_clock::now();
        auto file = std::make_shared<SignFile>();
        file->bytes = sign::encodeOrder(request, picture);
        // Both times are recorded after the encoding, so a sign that throws counts in neither.
        processMetrics().render.observe(drawn - began);
        processMetrics().encode.observe(std::chrono::steady_clock::now() - drawn);
        file->bytes.shrink_to_fit();
        file->format = request.format;
        file->tag = known.tag;
        return std::shared_ptr<const SignFile>(std::move(file));
    } catch (const std::bad_alloc&) {
        return Refusal{MHD_HTTP_INTERNAL_SERVER_ERROR, "la pancarte n'a pas pu être faite : mémoire insuffisante"};
    } catch (const std::exception& failure) {
        return Refusal{MHD_HTTP_INTERNAL_SERVER_ERROR, "la pancarte n'a pas pu être faite : " + sign::failureText(failure)};
    }
}

bool SignFiles::make(const SignRequest& request, const Known& known, Done done)
{
    if (known.refusal) {
        done(*known.refusal);
        return true;
    }
    // Held from the search to the end of tryPost, so that two askers of one key cannot both start
    // a drawing.
    std::unique_lock lock(mutex_);
    if (const auto waiting = drawing_.find(known.key); waiting != drawing_.end()) {
        waiting->second.push_back(std::move(done));
        return true;
    }
    // Drawn and kept since the caller looked.
    if (std::shared_ptr<const SignFile> file = cache_.find(known.key)) {
        // Released first, since done is the caller's code and may ask for another sign: mutex_
        // cannot be locked twice by one thread.
        lock.unlock();
        done(SignOutcome(std::move(file)));
        return true;
    }
    const auto mark = drawing_.try_emplace(known.key).first;
    // The mark must not outlive a drawing that was never queued: whoever asked for the
    // same sign after would wait for it forever.
    bool queued = false;
    try {
        mark->second.push_back(std::move(done));
        queued = pool_.tryPost([this, request, known] {
            // The file is put in the cache before answerAll removes the mark, so an asker who
            // finds no mark can find the file. A refusal is not kept, and the next ask draws
            // again.
            const SignOutcome outcome = draw(request, known);
            if (const auto* file = std::get_if<std::shared_ptr<const SignFile>>(&outcome))
                cache_.put(known.key, *file);
            answerAll(known.key, outcome);
        }, [this, key = known.key] { answerAll(key, busyRefusal()); }, laneOf(request));
    } catch (...) {
        drawing_.erase(mark);
        throw;
    }
    if (queued)
        return true;
    // The lock was never released since the mark was set, so this asker is the only one waiting.
    Done refused = std::move(mark->second.front());
    drawing_.erase(mark);
    lock.unlock();
    try {
        return refusals_.hold([refused = std::move(refused)] { refused(busyRefusal()); });
    } catch (const std::bad_alloc&) {
        return false;
    }
}

void SignFiles::answerAll(const std::string& key, const SignOutcome& outcome)
{
    std::vector<Done> waiting;
    {
        // The key must still be marked, as the iterator is used untested: each queued drawing ends
        // here once, drawn or too late.
        const std::lock_guard lock(mutex_);
        const auto found = drawing_.find(key);
        waiting = std::move(found->second);
        drawing_.erase(found);
    }
    for (const Done& each : waiting)
        each(outcome);
}

// Takes no lock: a drawing that ends meanwhile needs mutex_ in answerAll.
void SignFiles::finish()
{
    pool_.finish();
    refusals_.finish();
}

} // namespace server
