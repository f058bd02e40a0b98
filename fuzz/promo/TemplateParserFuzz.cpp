// The template engine on arbitrary templates, with a context that has something of every kind for
// the template to reach: every input must render (possibly partly), never fault or run away. The
// engine is the product's own, with the product's limits on loops, scanning and time, so a template
// that is slow here is slow for the player too.

#include <cstdint>
#include <string_view>

#include "promo/template/MQTemplating.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace gw;
    static const Value context = Value::dict({
        {"s", "text <b>&"},
        {"n", 3},
        {"d", 2.5},
        {"t", true},
        {"z", Value()},
        {"l", Value::array({1, "two", Value::array({3}), Value::dict({{"k", "v"}})})},
        {"o", Value::dict({{"a", 1}, {"b", Value::array()}})},
        {"when", Value(Date{1.7e9})},
    });
    MQTemplating::renderTemplate(std::string_view(reinterpret_cast<const char*>(data), size), context);
    return 0;
}
