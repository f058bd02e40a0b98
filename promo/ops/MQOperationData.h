#pragma once
// The identity of one preload, shared by the overlay web view, its command dispatcher and every
// operation that runs on the view. The tokens and flags are read and written from queue threads and
// the main thread alike, so every field is behind the object's own lock.

#include <mutex>
#include <optional>
#include <string>

#include "platform/foundation/Object.h"

namespace gw {

class MQOperationData : public Object {
public:
    MQOperationData(std::string publisherToken, bool shouldTestMarquee)
        : publisherToken_(std::move(publisherToken)), shouldTestMarquee_(shouldTestMarquee) {}

    // The publisher token given at preload.
    const std::string& publisherToken() const { return publisherToken_; }
    // The testing flag given at preload: signed queries then carry `test` = "1".
    bool shouldTestMarquee() const { return shouldTestMarquee_; }

    // The bundle token the static page published; nullopt until then.
    std::optional<std::string> bundleToken() const;
    void setBundleToken(std::optional<std::string> token);

    // Set when the bootstrap's scripts report success.
    bool bootstrapped() const;
    void setBootstrapped(bool on);
    // Set when the fallback error page's scripts report success after a failed bootstrap.
    bool errorBootstrapped() const;
    void setErrorBootstrapped(bool on);

    // Equal when `other` exists, both have a bundle token and the tokens and test flags are equal.
    // A data without a bundle token is equal to nothing, itself included.
    bool isEqualToData(const MQOperationData* other) const;
    // `isEqualToData` for another operation data; false for any other object.
    bool isEqual(const Object* other) const;

private:
    const std::string publisherToken_;
    const bool shouldTestMarquee_;
    mutable std::mutex mutex_;  // guards the fields below
    std::optional<std::string> bundleToken_;
    bool bootstrapped_ = false;
    bool errorBootstrapped_ = false;
};

}  // namespace gw
