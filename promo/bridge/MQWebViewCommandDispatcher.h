#pragma once
// The overlay's dispatcher: the command bridge with the commands the client itself answers (the
// cached bundle page and templates, template rendering, application and message signatures, the
// page's log). Its handlers run on the dispatcher's queue; each takes the command's query.

#include <optional>

#include "platform/foundation/Value.h"
#include "promo/bridge/MQCommandDispatcher.h"
#include "promo/ops/MQOperationData.h"

namespace gw {

class MQWebViewCommandDispatcher : public MQCommandDispatcher {
public:
    // Registers the client's commands for `data` (retained; may be null, when the bundle command
    // only updates the cache).
    explicit MQWebViewCommandDispatcher(Ref<MQOperationData> data);

    const Ref<MQOperationData>& data() const { return data_; }

    // "/bundles/update": renders the bundle page with `token`, caches it and makes `token` the
    // data's bundle token.
    std::optional<Value> updateBundleTokenWithQuery(const Value& query);
    // "/bundles/updateHtmlTemplate", "/bundles/updateBodyTemplate": cache `template`.
    std::optional<Value> updateHtmlBundleTemplateWithQuery(const Value& query);
    std::optional<Value> updateBodyBundleTemplateWithQuery(const Value& query);
    // "/bundles/renderBodyTemplate": the cached body template's text, unrendered.
    std::optional<Value> renderBodyBundleTemplateWithQuery(const Value& query);
    // "/templates/render": `template` rendered with `context` (JSON text of a dictionary).
    std::optional<Value> renderTemplateWithQuery(const Value& query);
    // "/error/update": caches `value` as the error page template.
    std::optional<Value> updateErrorHtmlTemplateWithQuery(const Value& query);
    // "/applications/sign": the signature of `code`.
    std::optional<Value> signApplication(const Value& query);
    // "/applications/validate": whether `signature` is the signature of `code`.
    std::optional<Value> validateApplication(const Value& query);
    // "/device/logs/write": accepted and ignored.
    std::optional<Value> logMessage(const Value& query);
    // "/messages/validate": whether `hash` signs `message` with the shared secret.
    std::optional<Value> validateMessage(const Value& query);

    // The bundle page for `token` (as the static page renders it).
    static std::string renderBundleHtmlTemplate(std::string_view token);

private:
    Ref<MQOperationData> data_;
};

}  // namespace gw
