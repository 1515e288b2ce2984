#pragma once
// The faces the server draws with, and what its signs' tags say beyond them: read at
// the start, replaced whole by a reload. A sign is drawn and tagged with the set that
// was served when it was asked for, so that a reload changes nothing for the requests
// under way, and no sign drawn from one set is ever answered for another.
#include "server/HeldFaces.h"

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>

namespace server {

class ServedFaces {
public:
    struct Set {
        HeldFaces faces;
        // What a sign's bytes depend on beyond its address and face (the program's
        // version, the fonts its renderer uses), part of every sign's entity tag.
        std::string version;
        // Which reading of the faces this is (0 at the start): the signs of one are
        // kept apart from those of another.
        std::uint64_t generation = 0;
    };

    ServedFaces(HeldFaces faces, std::string version);

    // The set served now; it lives as long as someone holds it.
    std::shared_ptr<const Set> current() const;
    // Serves `faces` from now on, with the same version; the signs asked for before
    // keep theirs.
    void replace(HeldFaces faces);

private:
    mutable std::mutex mutex_;
    std::shared_ptr<const Set> current_;
};

} // namespace server
