// The template engine on arbitrary templates, with a context that has something of every kind for
// the template to reach: every input must render (possibly partly), never fault or run away. The
// engine is set up as MQTemplating sets it up, with a smaller loop budget so that each input stays fast.

#include <cstdint>
#include <memory>
#include <string_view>

#include "promo/template/MQICUTemplateMatcher.h"
#include "promo/template/MQTemplateEngine.h"
#include "promo/template/MQTemplateFilters.h"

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
    MQTemplateEngine engine;
    engine.maxLoopIterations = 20000;
    engine.loadFilter(make<MQTemplateFilters>());
    engine.setMatcher(std::make_unique<MQICUTemplateMatcher>(engine));
    engine.processTemplate(std::string_view(reinterpret_cast<const char*>(data), size), context);
    return 0;
}
