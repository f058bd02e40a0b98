/*
 * Keeps one object's token and two flags consistent across threads: accessors lock the object's
 * mutex and hand out copies, and the equality tests compare such copies.
 */
#include "promo/ops/MQOperationData.h"

namespace gw {

std::optional<std::string> MQOperationData::bundleToken() const {
    std::lock_guard lock(mutex_);
    return bundleToken_;
}

void MQOperationData::setBundleToken(std::optional<std::string> token) {
    std::lock_guard lock(mutex_);
    bundleToken_ = std::move(token);
}

bool MQOperationData::bootstrapped() const {
    std::lock_guard lock(mutex_);
    return bootstrapped_;
}

void MQOperationData::setBootstrapped(bool on) {
    std::lock_guard lock(mutex_);
    bootstrapped_ = on;
}

bool MQOperationData::errorBootstrapped() const {
    std::lock_guard lock(mutex_);
    return errorBootstrapped_;
}

void MQOperationData::setErrorBootstrapped(bool on) {
    std::lock_guard lock(mutex_);
    errorBootstrapped_ = on;
}

bool MQOperationData::isEqualToData(const MQOperationData* other) const {
    if (!other) return false;
    // Each copy is taken under its own object's lock, released before the next, so comparing two
    // objects in opposite orders, or one with itself, cannot deadlock.
    auto mine = bundleToken();
    auto theirs = other->bundleToken();
    if (!mine || !theirs) return false;
    return *mine == *theirs && publisherToken_ == other->publisherToken_ &&
           shouldTestMarquee_ == other->shouldTestMarquee_;
}

// The cast yields null for another class, which isEqualToData answers with false.
bool MQOperationData::isEqual(const Object* other) const {
    return isEqualToData(dynamic_cast<const MQOperationData*>(other));
}

}  // namespace gw
