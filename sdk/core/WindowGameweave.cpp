/*
 * Reads both keyboard sides through one checked helper, so each is judged alone: a bad width still
 * leaves a good height.
 */
#include "sdk/core/WindowGameweave.h"

#include <cmath>

namespace gw {
namespace {

double side(const Value& userInfo, const char* key) {
    if (!userInfo.isDictionary()) return 0;
    const Value& v = userInfo[key];
    if (!v.isInteger() && !v.isDouble()) return 0;
    double d = v.asDouble();
    return std::isfinite(d) && d > 0 ? d : 0;
}

}  // namespace

Size WindowGameweave::GWgetKeyboardSize(const Value& userInfo) {
    return Size{side(userInfo, "width"), side(userInfo, "height")};
}

}  // namespace gw
