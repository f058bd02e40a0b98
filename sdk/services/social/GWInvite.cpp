/*
 * Sends an invitation made from a definition and fetches its icon, telling one delegate that every
 * GWInvite shares. A send goes through GWInviteService and the icon through this object's own
 * GWPictureDownload; both answer to the underscore methods. Those look the delegate up when the
 * answer arrives, so whoever is set at that moment hears it. Handles from both paths are
 * registered under kModule, which lets setDelegate cancel them together.
 */
#include "sdk/services/social/GWInvite.h"

#include "platform/ui/Picture.h"
#include "sdk/core/GWResourceDataMap.h"
#include "sdk/core/requests/GWRequestHandlesForModule.h"
#include "sdk/services/social/GWInviteService.h"
#include "sdk/services/social/GWSocialServiceHelpers.h"

namespace gw {
namespace {

GWInviteDelegate*& inviteDelegate() {
    static GWInviteDelegate* delegate = nullptr;
    return delegate;
}

}  // namespace

// A null definition still gives an invite, but with an empty message, and sendInviteToUsers then
// returns null. The suggested message is copied, so a later setUserMessage leaves the definition
// as it was.
Ref<GWInvite> GWInvite::initWithInviteDefinition(const Ref<GWInviteDefinition>& definition) {
    Ref<GWInvite> invite = make<GWInvite>();
    invite->mInviteDefinition = definition;
    if (definition) invite->mUserMessage = definition->suggestedSenderMessage();
    return invite;
}

// Built on the first call and shared by all invites, since the fields hold accessor pointers and
// no object. The definition is not among them, so an invite filled from a reply has none and
// cannot be sent.
GWPointer<GWResourceDataMap> GWInvite::getDataMap() const {
    static GWPointer<GWResourceDataMap> map = [] {
        using C = GWInvite;
        GWPointer<GWResourceDataMap> m(new GWResourceDataMap);
        m->addNestedResourceField("sender", GWNestedSetter(&C::setSenderUser), GWNestedGetter(&C::senderUser), "GWUser");
        m->addNestedResourceField("receiver", GWNestedSetter(&C::setReceiverUser), GWNestedGetter(&C::receiverUser), "GWUser");
        GWInviteTexts::addFields(*m);
        m->addField("user_message", &C::setUserMessage, &C::userMessage);
        m->addField("state", &C::setState, &C::state);
        return m;
    }();
    return map;
}

// The pointer is replaced before the cancelling, so whatever the cancelling sets off already finds
// no delegate.
void GWInvite::setDelegate(GWInviteDelegate* delegate) {
    inviteDelegate() = delegate;
    if (!delegate) GWRequestHandlesForModule::cancelAllRequestsForModule(kModule);
}

GWInviteDelegate* GWInvite::delegate() { return inviteDelegate(); }

Ref<GWRequestHandle> GWInvite::sendInviteToUsers(const std::vector<Ref<Object>>& receivers) {
    if (!mInviteDefinition) return {};
    Ref<GWRequestHandle> handle =
        GWInviteService::sendInvite(*mInviteDefinition, mUserMessage, receivers, GWDelegate(this, &GWInvite::_sendInviteSuccess),
                                    GWDelegate(this, &GWInvite::_sendInviteFailure));
    GWRequestHandlesForModule::addHandle(handle.get(), kModule);
    return handle;
}

void GWInvite::displayAndSendInviteScreen() {
    if (mInviteDefinition) GWInviteService::displaySendInviteModal(mInviteDefinition->inviteIdentifier());
}

// The reply object is ignored: a successful answer alone counts as sent.
void GWInvite::_sendInviteSuccess(Object*) {
    if (auto* d = inviteDelegate()) d->didSendInvite(this);
}

void GWInvite::_sendInviteFailure() {
    if (auto* d = inviteDelegate()) d->didFailSendInvite(this);
}

Ref<GWRequestHandle> GWInvite::getInviteIcon() {
    Ref<Picture> cached;
    Ref<GWRequestHandle> handle = mIconDownload.start(inviteIconURL(), kModule, cached, GWDelegate(this, &GWInvite::_getInviteIconSuccess),
                                                      GWDelegate(this, &GWInvite::_getInviteIconFailure));
    // On a cache hit the delegate runs inside this call, before the caller gets the null handle.
    if (cached) {
        if (auto* d = inviteDelegate()) d->didGetInviteIcon(cached, this);
    }
    return handle;
}

void GWInvite::_getInviteIconSuccess(Object* data) {
    Ref<Picture> icon = mIconDownload.finished(inviteIconURL(), data);
    // Data that does not decode to a picture takes the failure path, so the delegate hears exactly
    // one of the two results.
    if (!icon) return _getInviteIconFailure();
    if (auto* d = inviteDelegate()) d->didGetInviteIcon(icon, this);
}

void GWInvite::_getInviteIconFailure() {
    mIconDownload.failed();
    if (auto* d = inviteDelegate()) d->didFailGetInviteIconGWInvite(this);
}

}  // namespace gw
