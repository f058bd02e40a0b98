/*
 * Answers the overlay page's commands by binding each path to a handler that reads its arguments
 * from the command's query. Handlers that change something store it in the MQResources cache, or
 * in the shared operation data, and return no value; those that render, sign or check return their
 * result at once. Opening an address is the exception and runs as an operation of its own. The
 * signing handlers build their digests from the same shared secret, so the sign and validate sides
 * must change together.
 */
#include "promo/bridge/MQWebViewCommandDispatcher.h"

#include "promo/bridge/MQURLOpenerCommandOperation.h"
#include "promo/resources/MQResources.h"
#include "promo/template/MQTemplating.h"
#include "promo/util/MQClientConstants.h"
#include "promo/util/MQJsonUtil.h"
#include "promo/util/MQStringUtil.h"

namespace gw {
namespace {

// A text field of a command's query; "" when it is missing.
std::string field(const Value& query, std::string_view name) { return query.get(name).asString(); }

}  // namespace

MQWebViewCommandDispatcher::MQWebViewCommandDispatcher(Ref<MQOperationData> data) : data_(std::move(data)) {
    using Member = std::optional<Value> (MQWebViewCommandDispatcher::*)(const Value&);
    // The handlers run while the dispatcher's queue holds the dispatcher, so they need not retain it.
    auto on = [this](std::string_view path, Member member) { setTarget(this, member, path); };
    on("/bundles/update", &MQWebViewCommandDispatcher::updateBundleTokenWithQuery);
    on("/bundles/updateHtmlTemplate", &MQWebViewCommandDispatcher::updateHtmlBundleTemplateWithQuery);
    on("/bundles/updateBodyTemplate", &MQWebViewCommandDispatcher::updateBodyBundleTemplateWithQuery);
    on("/bundles/renderBodyTemplate", &MQWebViewCommandDispatcher::renderBodyBundleTemplateWithQuery);
    on("/templates/render", &MQWebViewCommandDispatcher::renderTemplateWithQuery);
    on("/error/update", &MQWebViewCommandDispatcher::updateErrorHtmlTemplateWithQuery);
    on("/applications/sign", &MQWebViewCommandDispatcher::signApplication);
    on("/applications/validate", &MQWebViewCommandDispatcher::validateApplication);
    on("/device/logs/write", &MQWebViewCommandDispatcher::logMessage);
    on("/messages/validate", &MQWebViewCommandDispatcher::validateMessage);
    // Registered as a factory, not a member: the answer is known only when the connection has
    // opened the address or failed, so a handler that returns its result at once could not give
    // it.
    setInvocation(&MQURLOpenerCommandOperation::operation, "/device/uris/open");
}

std::optional<Value> MQWebViewCommandDispatcher::updateBundleTokenWithQuery(const Value& query) {
    const std::string token = field(query, "token");
    // The page is rendered and cached before the data is looked at, so the cache is updated even
    // when there is no data to take the token.
    MQResources::setBundlesHtml(renderBundleHtmlTemplate(token));
    if (data_) data_->setBundleToken(token);
    return std::nullopt;
}

std::optional<Value> MQWebViewCommandDispatcher::updateHtmlBundleTemplateWithQuery(const Value& query) {
    MQResources::setBundlesHtmlTemplate(field(query, "template"));
    return std::nullopt;
}

std::optional<Value> MQWebViewCommandDispatcher::updateBodyBundleTemplateWithQuery(const Value& query) {
    MQResources::setBundlesBodyTemplate(field(query, "template"));
    return std::nullopt;
}

std::optional<Value> MQWebViewCommandDispatcher::renderBodyBundleTemplateWithQuery(const Value&) {
    return Value(MQResources::bundlesBodyTemplate());
}

std::optional<Value> MQWebViewCommandDispatcher::renderTemplateWithQuery(const Value& query) {
    std::optional<Value> context;
    // The context arrives as JSON text, not as a nested value. The text {"a":1} decodes to a
    // dictionary and is used; [1] decodes to an array and is replaced by the empty dictionary
    // below.
    if (query.contains("context")) context = MQJsonUtil::decode(field(query, "context"));
    // A context that is missing or not a dictionary renders as an empty one.
    Value dict = context && context->isDictionary() ? *context : Value::dict();
    return Value(MQTemplating::renderTemplate(field(query, "template"), dict));
}

std::optional<Value> MQWebViewCommandDispatcher::updateErrorHtmlTemplateWithQuery(const Value& query) {
    MQResources::setErrorHtmlTemplate(field(query, "value"));
    return std::nullopt;
}

std::optional<Value> MQWebViewCommandDispatcher::signApplication(const Value& query) {
    // The code "c" is digested as "signature:", the secret, then ":c". A missing code is signed as
    // empty text, not refused.
    return Value(MQStringUtil::b64DigestForString("signature:" + std::string(kMQSharedSecret) + ":" + field(query, "code")));
}

std::optional<Value> MQWebViewCommandDispatcher::validateApplication(const Value& query) {
    // The type check comes first, so a missing or non-text signature answers false without a
    // digest being made. The dereference relies on signApplication returning a value on every
    // path; keep that if it changes.
    return Value(query.get("signature").isString() && field(query, "signature") == signApplication(query)->asString());
}

std::optional<Value> MQWebViewCommandDispatcher::logMessage(const Value&) { return std::nullopt; }

std::optional<Value> MQWebViewCommandDispatcher::validateMessage(const Value& query) {
    // Here the text comes before the secret and has no prefix, unlike in signApplication, so a
    // signature made there does not serve as a message's hash.
    const std::string expected =
        MQStringUtil::b64DigestForString(field(query, "message") + ":" + std::string(kMQSharedSecret));
    return Value(query.get("hash").isString() && field(query, "hash") == expected);
}

std::string MQWebViewCommandDispatcher::renderBundleHtmlTemplate(std::string_view token) {
    return MQResources::renderBundlesHtmlTemplate(token);
}

}  // namespace gw
