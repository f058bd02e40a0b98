/*
 * Builds the error trace as a failure unwinds and tells observers of it. With observers
 * registered, each added error is announced by itself, while setErrorTrace() announces a whole
 * trace at once.
 */
#include "promo/json/MQ_JsonBase.h"

namespace gw {

bool operator==(const MQJsonError& a, const MQJsonError& b) {
    if (a.code != b.code || a.description != b.description) return false;
    if (!a.underlying || !b.underlying) return !a.underlying && !b.underlying;
    // Links shared by both chains settle it at once; others are compared recursively down to the
    // innermost error.
    return a.underlying == b.underlying || *a.underlying == *b.underlying;
}

void MQ_JsonBase::addErrorWithCode(unsigned code, std::string description) {
    std::shared_ptr<const MQJsonError> underlying;
    // Copied because push_back may move the entries; the copy shares the older links instead of
    // duplicating them.
    if (!errorTrace_.empty()) underlying = std::make_shared<const MQJsonError>(errorTrace_.back());
    errorTrace_.push_back(MQJsonError{code, std::move(description), std::move(underlying)});
    if (!observers_.empty()) announceErrorTrace();
}

void MQ_JsonBase::setErrorTrace(std::vector<MQJsonError> trace) {
    errorTrace_ = std::move(trace);
    if (!observers_.empty()) announceErrorTrace();
}

size_t MQ_JsonBase::addObserver(Observer observer) {
    observers_.emplace_back(++lastObserverToken_, std::move(observer));
    return lastObserverToken_;
}

void MQ_JsonBase::removeObserver(size_t token) {
    std::erase_if(observers_, [token](const auto& entry) { return entry.first == token; });
}

void MQ_JsonBase::announceErrorTrace() const {
    // An observer may add or remove observers: each is told from a copy of the list.
    const auto observers = observers_;
    // An observer removed during this round is still called in it; one added waits for the next
    // change.
    for (const auto& [token, observer] : observers) observer(*this, kErrorTraceKey);
}

std::string MQ_JsonBase::errorTraceDescription() const {
    std::string out;
    for (auto it = errorTrace_.rbegin(); it != errorTrace_.rend(); ++it) {
        if (!out.empty()) out += " <- ";
        out += "[code " + std::to_string(it->code) + "] " + it->description;
    }
    return out;
}

// At the default limit of 512 the 513th level ends here; depth_ stays 512, so a refused level
// needs no leaveLevel().
bool MQ_JsonBase::tooDeep() {
    addErrorWithCode(MQJsonError::TooDeep, "Nested too deep");
    return false;
}

}  // namespace gw
