/*
 * Fetches invite definitions and their icons and passes the results to one class-wide delegate.
 * The two class operations have no instance to answer to, so their replies go to a single module
 * target, which picks the definition out of the reply series. Icon replies come back to the
 * definition that asked, through its own GWPictureDownload. Every path reads the delegate only
 * when it has a result to report, so a delegate cleared in between is not called.
 */
#include "sdk/services/social/GWInviteDefinition.h"

#include "platform/foundation/RunLoop.h"
#include "platform/ui/Picture.h"
#include "sdk/core/GWPaginatedSeries.h"
#include "sdk/core/GWResourceDataMap.h"
#include "sdk/core/requests/GWRequestHandlesForModule.h"
#include "sdk/services/social/GWInviteService.h"

namespace gw {
namespace {

// Returns a reference to the static pointer, so setDelegate can assign through it. The delegate is
// not owned and is null until one is set.
GWInviteDefinitionDelegate*& inviteDefinitionDelegate() {
    static GWInviteDefinitionDelegate* delegate = nullptr;
    return delegate;
}

// Takes the first entry of the right class and skips the others: a series of a GWUser, definition
// A and definition B gives A. Null comes back for a null result, another type or a series without
// a definition. The pointer is borrowed from the series, so a delegate that wants to keep the
// definition must hold its own Ref.
GWInviteDefinition* firstDefinition(Object* result) {
    auto* series = dynamic_cast<GWPaginatedSeries*>(result);
    if (!series) return nullptr;
    for (const Ref<Object>& object : *series)
        if (auto* definition = dynamic_cast<GWInviteDefinition*>(object.get())) return definition;
    return nullptr;
}

// Receives the class operations' replies.
struct InviteDefinitionModuleTarget : Object, GWCallbackable {
    // A request that succeeded but brought no definition is reported as a failure, so the delegate
    // never gets a null definition.
    void onPrimary(Object* result) {
        GWInviteDefinition* definition = firstDefinition(result);
        if (!definition) return onPrimaryFailed();
        if (auto* d = inviteDefinitionDelegate()) d->didGetPrimaryInviteDefinition(definition);
    }
    void onPrimaryFailed() {
        if (auto* d = inviteDefinitionDelegate()) d->didFailGetPrimaryInviteDefinition();
    }
    // Works like onPrimary but reports through the other pair of delegate methods, which lets a
    // delegate tell the two requests apart.
    void onDefinition(Object* result) {
        GWInviteDefinition* definition = firstDefinition(result);
        if (!definition) return onDefinitionFailed();
        if (auto* d = inviteDefinitionDelegate()) d->didGetInviteDefinition(definition);
    }
    void onDefinitionFailed() {
        if (auto* d = inviteDefinitionDelegate()) d->didFailGetInviteDefinition();
    }
    bool canReceiveCallbacksNow() const override { return true; }
};

// One target lives from the first use on, held by the static Ref. It has to be the same object
// each time, because setDelegate cancels pending performs by this target.
InviteDefinitionModuleTarget* inviteDefinitionModuleTarget() {
    static Ref<InviteDefinitionModuleTarget> target = make<InviteDefinitionModuleTarget>();
    return target.get();
}

}  // namespace

// The fields shared with GWInvite come first, then the two that only a definition has. The map is
// built once and serves all definitions.
GWPointer<GWResourceDataMap> GWInviteDefinition::getDataMap() const {
    static GWPointer<GWResourceDataMap> map = [] {
        using C = GWInviteDefinition;
        GWPointer<GWResourceDataMap> m(new GWResourceDataMap);
        GWInviteTexts::addFields(*m);
        m->addField("sender_incentive_text", &C::setSenderIncentiveText, &C::senderIncentiveText);
        m->addField("suggested_sender_message", &C::setSuggestedSenderMessage, &C::suggestedSenderMessage);
        return m;
    }();
    return map;
}

void GWInviteDefinition::setDelegate(GWInviteDefinitionDelegate* delegate) {
    inviteDefinitionDelegate() = delegate;
    // Without a delegate what is due later for the class is dropped; the requests under way keep their
    // handles, and their answers reach no one.
    if (!delegate) RunLoop::main().cancelPerforms(inviteDefinitionModuleTarget());
}

GWInviteDefinitionDelegate* GWInviteDefinition::delegate() { return inviteDefinitionDelegate(); }

// The handle is registered under kModule on its way back to the caller.
Ref<GWRequestHandle> GWInviteDefinition::getPrimaryInviteDefinition() {
    return GWRequestHandlesForModule::registered(GWInviteService::getDefaultInviteDefinitionForApplication(
        GWDelegate(inviteDefinitionModuleTarget(), &InviteDefinitionModuleTarget::onPrimary), GWDelegate(inviteDefinitionModuleTarget(), &InviteDefinitionModuleTarget::onPrimaryFailed)), GWInviteDefinition::kModule);
}

Ref<GWRequestHandle> GWInviteDefinition::getInviteDefinition(const std::string& inviteIdentifier) {
    return GWRequestHandlesForModule::registered(GWInviteService::getInviteDefinition(inviteIdentifier,
                                                           GWDelegate(inviteDefinitionModuleTarget(), &InviteDefinitionModuleTarget::onDefinition),
                                                           GWDelegate(inviteDefinitionModuleTarget(), &InviteDefinitionModuleTarget::onDefinitionFailed)), GWInviteDefinition::kModule);
}

Ref<GWRequestHandle> GWInviteDefinition::getInviteIcon() {
    Ref<Picture> cached;
    Ref<GWRequestHandle> handle =
        mIconDownload.start(inviteIconURL(), kModule, cached, GWDelegate(this, &GWInviteDefinition::_getInviteIconSuccess),
                            GWDelegate(this, &GWInviteDefinition::_getInviteIconFailure));
    // A cached icon reaches the delegate before this method returns, and the handle is then null.
    if (cached) {
        if (auto* d = inviteDefinitionDelegate()) d->didGetInviteIcon(cached, this);
    }
    return handle;
}

void GWInviteDefinition::_getInviteIconSuccess(Object* data) {
    // The URL is read again here and becomes the cache key, so it must not change between the
    // start of the download and its reply.
    Ref<Picture> icon = mIconDownload.finished(inviteIconURL(), data);
    if (!icon) return _getInviteIconFailure();
    if (auto* d = inviteDefinitionDelegate()) d->didGetInviteIcon(icon, this);
}

void GWInviteDefinition::_getInviteIconFailure() {
    mIconDownload.failed();
    if (auto* d = inviteDefinitionDelegate()) d->didFailGetInviteIconGWInviteDefinition(this);
}

}  // namespace gw
