#include "server/ServedFaces.h"

namespace server {

ServedFaces::ServedFaces(HeldFaces faces, std::string version)
    : current_(std::make_shared<const Set>(Set{std::move(faces), std::move(version), 0}))
{
}

std::shared_ptr<const ServedFaces::Set> ServedFaces::current() const
{
    const std::lock_guard lock(mutex_);
    return current_;
}

void ServedFaces::replace(HeldFaces faces)
{
    // Made outside the lock: the requests that ask for the set meanwhile are not held
    // back by a copy.
    const std::shared_ptr<const Set> before = current();
    auto next = std::make_shared<const Set>(Set{std::move(faces), before->version, before->generation + 1});
    const std::lock_guard lock(mutex_);
    current_ = std::move(next);
}

} // namespace server
