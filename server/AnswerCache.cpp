/*
 * Keeps encoded signs by key within a byte limit, dropping the least recently used first. A map
 * finds the entries and a list orders their keys from newest to oldest; each entry holds its place
 * in the list, and one mutex guards both along with the byte total.
 */
#include "server/AnswerCache.h"

#include "server/Allocator.h"

#include <new>

namespace server {

AnswerCache::AnswerCache(std::size_t maxBytes) : maxBytes_(maxBytes) {}

std::size_t AnswerCache::cost(const std::string& key, const SignFile& file)
{
    // The key is held twice: by the map and by the list of ages.
    return 2 * key.size() + file.bytes.capacity() + file.tag.size() + EntryOverhead;
}

std::shared_ptr<const SignFile> AnswerCache::find(const std::string& key)
{
    const std::lock_guard lock(mutex_);
    const auto found = entries_.find(key);
    if (found == entries_.end())
        return nullptr;
    // Moves the key to the front without copying it, and the iterator stored in the entry stays
    // valid.
    ages_.splice(ages_.begin(), ages_, found->second.age);
    return found->second.file;
}

void AnswerCache::put(const std::string& key, std::shared_ptr<const SignFile> file)
{
    if (!file)
        return;
    const std::size_t entryCost = cost(key, *file);
    // Refused before anything is evicted, since even an empty cache could not hold it.
    if (entryCost > maxBytes_)
        return;
    if (keep(key, std::move(file), entryCost))
        // Outside the lock: the allocator's trim takes a moment.
        noteCachedBytes(entryCost);
}

bool AnswerCache::keep(const std::string& key, std::shared_ptr<const SignFile> file, std::size_t entryCost)
{
    const std::lock_guard lock(mutex_);
    if (const auto found = entries_.find(key); found != entries_.end()) {
        // The old entry goes before room is made, so its bytes don't push out others. With a limit
        // of 100, 90 in use and 30 of them replaced by 40, nothing else is evicted.
        bytes_ -= found->second.cost;
        ages_.erase(found->second.age);
        entries_.erase(found);
    }
    while (!ages_.empty() && bytes_ + entryCost > maxBytes_)
        removeOldest();
    // Without the memory to keep it, the sign is simply not kept.
    try {
        ages_.push_front(key);
    } catch (const std::bad_alloc&) {
        return false;
    }
    try {
        entries_.emplace(key, Entry{std::move(file), ages_.begin(), entryCost});
    } catch (const std::bad_alloc&) {
        // Takes the key back out, so that list and map still match.
        ages_.pop_front();
        return false;
    }
    bytes_ += entryCost;
    return true;
}

void AnswerCache::removeOldest()
{
    const auto found = entries_.find(ages_.back());
    bytes_ -= found->second.cost;
    entries_.erase(found);
    ages_.pop_back();
}

std::size_t AnswerCache::bytes() const
{
    const std::lock_guard lock(mutex_);
    return bytes_;
}

std::size_t AnswerCache::size() const
{
    const std::lock_guard lock(mutex_);
    return entries_.size();
}

} // namespace server
