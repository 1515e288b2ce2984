#pragma once
// Where the server's sign files come from: the cache of answers, else a drawing on the
// render pool with the faces served when it was asked for. Asked for the same sign
// several times while it is being drawn, it draws it once and answers every asker.
#include "server/AnswerCache.h"
#include "server/PausedRefusals.h"
#include "server/RenderPool.h"
#include "server/ServedFaces.h"
#include "server/SignFile.h"
#include "server/SignUrl.h"

#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

namespace server {

class SignFiles {
public:
    // `version`: what a sign's bytes depend on beyond its address and face (the program's
    // version, the machine's fonts), part of every sign's entity tag.
    SignFiles(HeldFaces faces, std::string version, int threads, std::size_t cacheBytes, std::size_t maxQueued);

    // What is known of a sign before it is drawn: its key in the cache (the canonical
    // address, in the faces' generation), its entity tag, or the refusal of a face that
    // could not be read; and the faces it is drawn with.
    struct Known {
        std::string key;
        std::string tag;
        std::optional<Refusal> refusal;
        std::shared_ptr<const ServedFaces::Set> served;
    };
    Known know(const SignRequest& request) const;

    // The sign's file when the cache holds it.
    std::shared_ptr<const SignFile> cached(const std::string& key);

    using Done = std::function<void(const SignOutcome&)>;
    // Has the sign made: `done` is called once with its file (or the failure's refusal),
    // on a render thread or, when the cache holds it by now, before make returns. When
    // the render pool admits no more (its wait budget is spent), `done` is called with
    // the refusal (503) once that budget has passed, and as soon as a render thread
    // takes it too late to draw it within the budget. false when even that cannot be
    // (too many refusals held, memory ran out), or when it throws: `done` is then
    // never called, and a later ask for the same sign is made afresh.
    bool make(const SignRequest& request, const Known& known, Done done);

    // Finishes the signs being drawn and queued, answers the refusals held, then takes
    // no more.
    void finish();

    // The faces served, which a reload replaces.
    ServedFaces& faces() { return faces_; }
    // What it holds now: the cache's signs and their cost, and the signs waiting for a
    // render thread.
    const AnswerCache& cache() const { return cache_; }
    std::size_t queued() const { return pool_.queued(); }

private:
    // Draws and encodes a sign on the calling thread (a render thread).
    SignOutcome draw(const SignRequest& request, const Known& known) const;
    // Answers everyone waiting for the sign, and forgets its drawing.
    void answerAll(const std::string& key, const SignOutcome& outcome);

    ServedFaces faces_;
    AnswerCache cache_;
    std::mutex mutex_;
    // The signs being drawn, with everyone waiting for each.
    std::unordered_map<std::string, std::vector<Done>> drawing_;
    // The asks the pool had no time for, refused after the wait budget (PausedRefusals.h).
    PausedRefusals refusals_;
    // Last: its threads use everything above, and stop first.
    RenderPool pool_;
};

} // namespace server
