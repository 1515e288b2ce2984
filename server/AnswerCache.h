#pragma once
// The signs made lately, kept by their canonical address so that the same sign asked
// again is answered without drawing it. Bounded in memory: the least recently asked
// sign goes first once the bound is reached.
#include "server/SignFile.h"

#include <cstddef>
#include <list>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>

namespace server {

class AnswerCache {
public:
    // What a kept sign costs beyond its key and its bytes: the map's and the list's
    // nodes, the shared owner and the file's fields, rounded up.
    static constexpr std::size_t EntryOverhead = 256;

    // `maxBytes`: the bound for every entry's cost together; 0 keeps nothing.
    explicit AnswerCache(std::size_t maxBytes);

    // The sign, marked as the most recently asked; nullptr when it is not kept.
    std::shared_ptr<const SignFile> find(const std::string& key);
    // Keeps the sign (replacing one of the same key) and lets the least recently asked
    // ones go until the bound holds. A sign that alone costs more than the bound, or
    // that there is no memory for, is not kept.
    void put(const std::string& key, std::shared_ptr<const SignFile> file);

    // What an entry costs against the bound.
    static std::size_t cost(const std::string& key, const SignFile& file);
    std::size_t bytes() const;
    std::size_t size() const;

private:
    struct Entry {
        std::shared_ptr<const SignFile> file;
        std::list<std::string>::iterator age;
        std::size_t cost = 0;
    };
    bool keep(const std::string& key, std::shared_ptr<const SignFile> file, std::size_t entryCost);
    void removeOldest();

    const std::size_t maxBytes_;
    mutable std::mutex mutex_;
    std::size_t bytes_ = 0;
    // The keys from the most recently asked to the least.
    std::list<std::string> ages_;
    std::unordered_map<std::string, Entry> entries_;
};

} // namespace server
