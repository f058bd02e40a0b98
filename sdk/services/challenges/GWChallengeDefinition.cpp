/*
 * Downloads challenge definitions, one by id or all of them, and the icon of a single definition.
 * The definition downloads are static and have no definition to call back, so a shared target
 * object receives their replies, picks the definitions out of the series and tells the class-wide
 * delegate. Icon downloads call back the definition itself and may be answered from the cache at
 * once. Requests for definitions are registered under the module that clearing the delegate
 * cancels.
 */
#include "sdk/services/challenges/GWChallengeDefinition.h"

#include "platform/ui/Picture.h"
#include "sdk/core/GWPaginatedSeries.h"
#include "sdk/core/GWResourceDataMap.h"
#include "sdk/core/requests/GWRequestHandlesForModule.h"
#include "sdk/services/challenges/GWChallengeService.h"

namespace gw {
namespace {

GWChallengeDefinitionDelegate*& challengeDefinitionDelegate() {
    static GWChallengeDefinitionDelegate* delegate = nullptr;
    return delegate;
}

// A null result or one that is not a series gives an empty list, and objects of other classes are
// skipped with the order kept. The callers below treat an empty list as a failure. Each Ref
// retains its definition, so the list does not depend on the reply staying alive.
std::vector<Ref<GWChallengeDefinition>> definitionsIn(Object* result) {
    std::vector<Ref<GWChallengeDefinition>> found;
    if (auto* series = dynamic_cast<GWPaginatedSeries*>(result))
        for (const Ref<Object>& object : *series)
            if (auto* d = dynamic_cast<GWChallengeDefinition*>(object.get())) found.emplace_back(d);
    return found;
}

// Receives the class's downloads.
struct ChallengeDefinitionModuleTarget : Object, GWCallbackable {
    void onOne(Object* result) {
        auto found = definitionsIn(result);
        GWChallengeDefinitionDelegate* d = challengeDefinitionDelegate();
        if (!d) return;
        // A reply without a definition counts as a failure, so the delegate is never handed a null
        // definition. Of several, only the first is reported.
        if (found.empty())
            d->didFailDownloadChallengeDefinition();
        else
            d->didDownloadChallengeDefinition(found.front().get());
    }
    void onOneFailed(Object*) {
        if (auto* d = challengeDefinitionDelegate()) d->didFailDownloadChallengeDefinition();
    }
    void onAll(Object* result) {
        auto found = definitionsIn(result);
        GWChallengeDefinitionDelegate* d = challengeDefinitionDelegate();
        if (!d) return;
        // As for a single definition, success means at least one was found; a server with none to
        // offer is reported as a failed download.
        if (found.empty())
            d->didFailDownloadChallengeDefinitions();
        else
            d->didDownloadAllChallengeDefinitions(found);
    }
    void onAllFailed(Object*) {
        if (auto* d = challengeDefinitionDelegate()) d->didFailDownloadChallengeDefinitions();
    }
};

ChallengeDefinitionModuleTarget* challengeDefinitionTarget() {
    // The static Ref keeps the target for the rest of the process, so requests still under way
    // have an object to call back.
    static Ref<ChallengeDefinitionModuleTarget> instance = make<ChallengeDefinitionModuleTarget>();
    return instance.get();
}

}  // namespace

GWPointer<GWResourceDataMap> GWChallengeDefinition::getDataMap() const {
    static GWPointer<GWResourceDataMap> map = [] {
        GWPointer<GWResourceDataMap> m(new GWResourceDataMap);
        m->addField("name", &GWChallengeDefinition::setTitle, &GWChallengeDefinition::title);
        m->addField("client_application_id", &GWChallengeDefinition::setClientApplicationId,
                    &GWChallengeDefinition::clientApplicationId);
        m->addField("image_url", &GWChallengeDefinition::setIconUrl, &GWChallengeDefinition::iconUrl);
        // Reading and writing differ for this field: a reply goes through setMultiAttempt, while
        // writing takes the text from getMultiAttemptAsString.
        m->addFieldWrittenAs("multi_attempt", &GWChallengeDefinition::setMultiAttempt, [](const GWResource& r) {
            GWResourceDataMap::FieldValue v;
            v.text = static_cast<const GWChallengeDefinition&>(r).getMultiAttemptAsString();
            return v;
        });
        return m;
    }();
    return map;
}

void GWChallengeDefinition::setDelegate(GWChallengeDefinitionDelegate* delegate) {
    challengeDefinitionDelegate() = delegate;
    if (!delegate) GWRequestHandlesForModule::cancelAllRequestsForModule(kModule);
}

Ref<GWRequestHandle> GWChallengeDefinition::downloadChallengeDefinitionWithId(const std::string& definitionId) {
    return GWRequestHandlesForModule::registered(GWChallengeDefinitionService::getChallengeDefinitionWithId(
        definitionId, GWDelegate(challengeDefinitionTarget(), &ChallengeDefinitionModuleTarget::onOne), GWDelegate(challengeDefinitionTarget(), &ChallengeDefinitionModuleTarget::onOneFailed)), GWChallengeDefinition::kModule);
}

Ref<GWRequestHandle> GWChallengeDefinition::downloadAllChallengeDefinitions() {
    GWChallengeDefinitionService* service = GWChallengeDefinitionService::sharedInstance();
    // Without the shared service nothing is sent, and the null handle is the only sign of it.
    if (!service) return nullptr;
    return GWRequestHandlesForModule::registered(service->getIndexOnSuccess(GWDelegate(challengeDefinitionTarget(), &ChallengeDefinitionModuleTarget::onAll),
                                                 GWDelegate(challengeDefinitionTarget(), &ChallengeDefinitionModuleTarget::onAllFailed)), GWChallengeDefinition::kModule);
}

Ref<GWRequestHandle> GWChallengeDefinition::getIcon() {
    // Filled by start() when the picture is already at hand. The delegate then hears of it before
    // getIcon returns; otherwise the answer comes later through _getIconSuccess or
    // _getIconFailure.
    Ref<Picture> cached;
    Ref<GWRequestHandle> handle =
        mIconDownload.start(mIconUrl, kModule, cached, GWDelegate(this, &GWChallengeDefinition::_getIconSuccess),
                            GWDelegate(this, &GWChallengeDefinition::_getIconFailure));
    if (cached) {
        if (GWChallengeDefinitionDelegate* d = challengeDefinitionDelegate()) d->didGetIcon(cached.get(), this);
    }
    return handle;
}

void GWChallengeDefinition::_getIconSuccess(Object* data) {
    Ref<Picture> icon = mIconDownload.finished(mIconUrl, data);
    // Data can arrive and still not yield a picture. That case joins the failure path and returns,
    // so the delegate hears one outcome and not both.
    if (!icon) {
        _getIconFailure(nullptr);
        return;
    }
    if (GWChallengeDefinitionDelegate* d = challengeDefinitionDelegate()) d->didGetIcon(icon.get(), this);
}

void GWChallengeDefinition::_getIconFailure(Object*) {
    // The download object is told even when no delegate is set, and before the delegate, which
    // might ask for the icon again from inside its callback.
    mIconDownload.failed();
    if (GWChallengeDefinitionDelegate* d = challengeDefinitionDelegate()) d->getFailGetIconGWChallengeDefinition(this);
}

}  // namespace gw
