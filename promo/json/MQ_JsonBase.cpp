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

bool MQ_JsonBase::tooDeep() {
    addErrorWithCode(MQJsonError::TooDeep, "Nested too deep");
    return false;
}

}  // namespace gw
