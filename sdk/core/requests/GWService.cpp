/*
 * Sends one server action per call and turns the finished loader back into resources for the
 * caller. The four verb methods funnel into _performAction, which hands the provider this
 * service's own two handlers and tucks the caller's delegates into an ActionCallbacks that travels
 * with them. A finished request comes back through _onActionSucceeded, which has seriesFromReply
 * parse the body with the name map; a body that cannot be parsed is rerouted to the failure
 * delegate. init must have filled the name map before the first reply is read.
 */
#include "sdk/core/requests/GWService.h"

#include <cctype>

#include "platform/foundation/Log.h"
#include "sdk/core/GWCoreHost.h"
#include "sdk/core/GWPaginatedSeries.h"
#include "sdk/core/GWResource.h"
#include "sdk/core/banners/GWNotification.h"
#include "sdk/core/banners/GWNotificationData.h"
#include "sdk/core/requests/GWProvider.h"
#include "sdk/kernel/OAuthAPIRequestLoader.h"
#include "sdk/kernel/OAuthURLResponse.h"
#include "sdk/kernel/xml/GWXmlDocument.h"

namespace gw {

GWService::Parameters GWService::newParameters() { return Parameters(new GWHttpNestedQueryStringWriter); }

// The caller's two delegates, carried by both delegates of one action.
class GWService::ActionCallbacks : public Object {
public:
    // The pair is fixed at construction and belongs to one action, so overlapping actions of the
    // same service cannot mix up their callers.
    ActionCallbacks(const GWDelegate& success, const GWDelegate& failure) : onSuccess(success), onFailure(failure) {}
    const GWDelegate onSuccess;
    const GWDelegate onFailure;
    std::string className() const override { return "GWServiceActionCallbacks"; }
};

namespace {

// An empty body skips the loop and counts as blank, and so does one holding only white space, such
// as a lone line end. One other byte, such as '<', makes it false.
bool isBlank(const std::vector<uint8_t>& bytes) {
    // The bytes are unsigned, so each value is within the 0 to 255 that std::isspace accepts; a
    // negative plain char would be undefined behaviour.
    for (uint8_t b : bytes)
        if (!std::isspace(b)) return false;
    return true;
}

}  // namespace

GWService::GWService() : mKnownResources(new GWResourceNameMap()) {}

GWService::~GWService() = default;

// Runs outside the constructor because a virtual call made there would reach the base's
// populateKnownResources and leave the map empty.
void GWService::init() { populateKnownResources(mKnownResources.get()); }

Ref<GWRequestHandle> GWService::getAction(const std::string& path, const Parameters& parameters, const GWDelegate& onSuccess,
                                          const GWDelegate& onFailure, int32_t requestType, GWNotificationData* notice) {
    return _performAction(path, parameters, "GET", onSuccess, onFailure, requestType, notice);
}

Ref<GWRequestHandle> GWService::postAction(const std::string& path, const Parameters& parameters, const GWDelegate& onSuccess,
                                           const GWDelegate& onFailure, int32_t requestType, GWNotificationData* notice) {
    return _performAction(path, parameters, "POST", onSuccess, onFailure, requestType, notice);
}

Ref<GWRequestHandle> GWService::putAction(const std::string& path, const Parameters& parameters, const GWDelegate& onSuccess,
                                          const GWDelegate& onFailure, int32_t requestType, GWNotificationData* notice) {
    // PUT and DELETE always carry a parameter list, empty when none is given.
    Parameters sent = parameters ? parameters : newParameters();
    return _performAction(path, sent, "PUT", onSuccess, onFailure, requestType, notice);
}

Ref<GWRequestHandle> GWService::deleteAction(const std::string& path, const Parameters& parameters, const GWDelegate& onSuccess,
                                             const GWDelegate& onFailure, int32_t requestType, GWNotificationData* notice) {
    // With a null `parameters` this makes _performAction see a writer without entries, so the
    // provider gets an empty list instead of no list.
    Parameters sent = parameters ? parameters : newParameters();
    return _performAction(path, sent, "DELETE", onSuccess, onFailure, requestType, notice);
}

Ref<GWRequestHandle> GWService::_performAction(const std::string& path, const Parameters& parameters, const std::string& httpMethod,
                                               const GWDelegate& onSuccess, const GWDelegate& onFailure, int32_t requestType,
                                               GWNotificationData* notice, bool requiringAuthentication) {
    GWProvider* provider = GWCoreHost::current().provider();
    if (!provider) {
        // Refused like any action the provider refuses: the answer is nil and no delegate runs.
        logf("%s: there is no provider; \"%s\" is not sent", className().c_str(), path.c_str());
        return nullptr;
    }
    // Keeps two cases apart for the provider: a null writer leaves the optional unset, while a
    // writer without entries gives a set but empty list.
    std::optional<std::vector<Ref<URLRequestParameter>>> list;
    if (parameters) list = parameters->getQueryParametersAsURLRequestParameters();
    // Both handlers get this same object as their second argument, so whichever one runs can reach
    // the caller's matching delegate.
    auto callbacks = make<ActionCallbacks>(onSuccess, onFailure);
    // A refused action answers nil, and neither delegate runs: the caller tells from the answer.
    return provider->performAction(path, list, httpMethod, GWDelegate(this, &GWService::_onActionSucceeded, callbacks.get()),
                                   GWDelegate(this, &GWService::_onActionFailed, callbacks.get()), requestType, notice,
                                   requiringAuthentication);
}

Ref<GWPaginatedSeries> GWService::seriesFromReply(OAuthAPIRequestLoader& loader, const GWResourceNameMap* map,
                                                  const std::string& what) {
    const std::vector<uint8_t>& body = loader.data();
    Ref<GWPaginatedSeries> series;
    // A blank body must not reach the parser: text without a root element is not well-formed XML,
    // so a reply that merely has no content would be treated as a failure.
    if (isBlank(body)) {
        series = GWPaginatedSeries::paginatedSeries();
    } else {
        Ref<GWXmlDocument> document = GWXmlDocument::xmlDocumentWithData(body);
        if (!document->isWellFormed()) {
            logf("%s: the reply (%zu bytes) is not well-formed XML (%s); the request failed", what.c_str(), body.size(),
                 document->parseError().c_str());
            // The null makes _onActionSucceeded run the failure delegate, although the request
            // itself finished.
            return nullptr;
        }
        series = GWResource::resourcesFromXml(document.get(), map);
    }
    OAuthURLResponse* response = loader.oauthResponse();
    // Set after both branches, so an empty series carries the status too: a blank reply with
    // status 200 gives a series with no resources and 200. The response and its inner URL response
    // can each be absent, hence the two checks.
    series->setHttpResponseStatusCode(response && response->urlResponse ? response->urlResponse->statusCode() : -1);
    return series;
}

void GWService::_onActionSucceeded(Object* object, ActionCallbacks* callbacks) {
    auto* loader = dynamic_cast<OAuthAPIRequestLoader*>(object);
    if (!callbacks) return;
    // An object that is not an OAuthAPIRequestLoader, or is null, gives a null series and so takes
    // the same failure path as an unreadable body.
    Ref<GWPaginatedSeries> series = loader ? seriesFromReply(*loader, mKnownResources.get(), className()) : nullptr;
    if (!series) {
        // An unreadable reply still counts as answered. The flag is written before the delegate
        // runs, because that is when the caller may ask for it.
        mLastFailureWasAnswered = true;
        callbacks->onFailure.invoke();
        return;
    }
    // Reached only once the reply has been read, so a malformed body does not show the notice. It
    // comes before the caller's delegate.
    GWNotification::sharedInstance().showDefaultNotice();
    callbacks->onSuccess.invoke(series.get());
}

void GWService::_onActionFailed(Object* object, ActionCallbacks* callbacks) {
    auto* loader = dynamic_cast<OAuthAPIRequestLoader*>(object);
    OAuthURLResponse* response = loader ? loader->oauthResponse() : nullptr;
    // Needs a URL response and no loader error: a 404 response without an error gives true, a
    // response cut off by an error gives false. The flag belongs to the whole service, so the next
    // failure overwrites it, while a success leaves it unchanged.
    mLastFailureWasAnswered = response && response->urlResponse && !loader->error();
    if (callbacks) callbacks->onFailure.invoke();
}

void GWService::populateKnownResources(GWResourceNameMap*) { GWReportMissingOverride(className(), "populateKnownResources:"); }

void GWService::registerPolledResources(GWPoller*) {}

Ref<GWRequestHandle> GWService::getIndexOnSuccess(const GWDelegate&, const GWDelegate&) {
    GWReportMissingOverride(className(), "getIndexOnSuccess:onFailure:");
    return nullptr;
}

Ref<GWRequestHandle> GWService::getShowWithId(const std::string&, const GWDelegate&, const GWDelegate&) {
    GWReportMissingOverride(className(), "getShowWithId:onSuccess:onFailure:");
    return nullptr;
}

}  // namespace gw
