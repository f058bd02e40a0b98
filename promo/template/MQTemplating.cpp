/*
 * Renders one template with an engine built for that call, so no engine state carries over between
 * renders.
 */
#include "promo/template/MQTemplating.h"

#include <memory>

#include "promo/template/MQDeepMutableDictWrapper.h"
#include "promo/template/MQICUTemplateMatcher.h"
#include "promo/template/MQTemplateEngine.h"
#include "promo/template/MQTemplateFilters.h"

namespace gw {

// The matcher is constructed from the engine, so the engine must exist first. A run that yields
// nullopt is returned as an empty string.
std::string MQTemplating::renderTemplate(std::string_view text, const Value& context) {
    MQDeepMutableDictWrapper wrapper(context);
    MQTemplateEngine engine;
    engine.loadFilter(make<MQTemplateFilters>());
    engine.setMatcher(std::make_unique<MQICUTemplateMatcher>(engine));
    return engine.processTemplate(text, wrapper.dict()).value_or(std::string());
}

}  // namespace gw
