#include "promo/json/MQ_JsonBase.h"

namespace gw {

void MQ_JsonBase::addErrorWithCode(unsigned code, std::string description) {
    errorTrace_.push_back(MQJsonError{code, std::move(description)});
}

std::string MQ_JsonBase::errorTraceDescription() const {
    std::string out;
    for (auto it = errorTrace_.rbegin(); it != errorTrace_.rend(); ++it) {
        if (!out.empty()) out += " <- ";
        out += "[code " + std::to_string(it->code) + "] " + it->description;
    }
    return out;
}

bool MQ_JsonBase::enterLevel() {
    const uint32_t limit = (maxDepth_ == 0 || maxDepth_ > kHardMaxDepth) ? kHardMaxDepth : maxDepth_;
    if (depth_ + 1 > limit) {
        addErrorWithCode(MQJsonError::TooDeep, "Nested too deep");
        return false;
    }
    ++depth_;
    return true;
}

}  // namespace gw
