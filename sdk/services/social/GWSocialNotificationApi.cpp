#include "sdk/services/social/GWSocialNotificationApi.h"

#include <vector>

#include "sdk/core/requests/GWRequestHandle.h"
#include "sdk/core/requests/GWRequestHandlesForModule.h"
#include "sdk/services/social/GWSocialNotificationService.h"

namespace gw {
namespace {

GWSocialNotificationApiDelegate*& socialNotificationApiDelegate() {
    static GWSocialNotificationApiDelegate* delegate = nullptr;
    return delegate;
}

// The sends made through this class whose credential query is still waiting: dropping the delegate
// cancels them, so such a send posts nothing. Cancelling a request that has ended does nothing.
std::vector<Ref<GWRequestHandle>>& socialNotificationApiSends() {
    static std::vector<Ref<GWRequestHandle>> list;
    return list;
}

// Forgets the sends whose query has ended (the request layer ends a handle before the query's
// delegates run). Only those: the end of one query, or of an achievement post's query that never
// went through this class, must not drop a send still waiting, or dropping the delegate would no
// longer cancel it and it would post after the game withdrew.
void forgetEndedSocialNotificationApiSends() {
    std::erase_if(socialNotificationApiSends(), [](const Ref<GWRequestHandle>& handle) { return handle->isEnded(); });
}

std::string& theCustomUrl() {
    static std::string url;
    return url;
}

}  // namespace

void GWSocialNotificationApi::setDelegate(GWSocialNotificationApiDelegate* delegate) {
    socialNotificationApiDelegate() = delegate;
    if (delegate) return;
    std::vector<Ref<GWRequestHandle>> pending;
    pending.swap(socialNotificationApiSends());
    for (const Ref<GWRequestHandle>& handle : pending) handle->cancel();
    GWRequestHandlesForModule::cancelAllRequestsForModule(kModule);
}

GWSocialNotificationApiDelegate* GWSocialNotificationApi::delegate() { return socialNotificationApiDelegate(); }

void GWSocialNotificationApi::setCustomUrl(const std::string& url) { theCustomUrl() = url; }

const std::string& GWSocialNotificationApi::customUrl() { return theCustomUrl(); }

Ref<GWRequestHandle> GWSocialNotificationApi::sendWithText(const std::string& text, const std::string& imageNamed) {
    Ref<GWRequestHandle> handle = GWSocialNotificationService::sendWithText(text, imageNamed, theCustomUrl());
    if (!handle) return handle;
    GWRequestHandlesForModule::addHandle(handle.get(), kModule);
    forgetEndedSocialNotificationApiSends();
    if (!handle->isEnded()) socialNotificationApiSends().push_back(handle);
    return handle;
}

void GWSocialNotificationApi::sendSuccess() {
    forgetEndedSocialNotificationApiSends();
    if (auto* d = socialNotificationApiDelegate()) d->didSendSocialNotificaiton();
}

void GWSocialNotificationApi::sendFailure() {
    forgetEndedSocialNotificationApiSends();
    if (auto* d = socialNotificationApiDelegate()) d->didFailSendSocialNotification();
}

}  // namespace gw
