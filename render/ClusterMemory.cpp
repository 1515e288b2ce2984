/*
 * Keeps a least-recently-used cache in a list ordered by use and a hash of iterators into it.
 * Splicing leaves those iterators valid, so reordering never touches the hash.
 */
#include "render/ClusterMemory.h"

#include <algorithm>

namespace render {

// At least one entry, so that back() below never meets an empty list.
ClusterMemory::ClusterMemory(std::size_t capacity) : capacity_(std::max<std::size_t>(capacity, 1)) {}

std::optional<FontChoice> ClusterMemory::recall(const QString& text)
{
    const auto found = where_.constFind(text);
    if (found == where_.constEnd())
        return std::nullopt;
    used_.splice(used_.begin(), used_, found.value());
    return used_.front().second;
}

void ClusterMemory::remember(const QString& text, const FontChoice& choice)
{
    if (const auto found = where_.constFind(text); found != where_.constEnd()) {
        found.value()->second = choice;
        used_.splice(used_.begin(), used_, found.value());
        return;
    }
    if (used_.size() >= capacity_) {
        // The hash entry goes first, while back() still holds its key.
        where_.remove(used_.back().first);
        used_.pop_back();
    }
    used_.emplace_front(text, choice);
    where_.insert(text, used_.begin());
}

} // namespace render
