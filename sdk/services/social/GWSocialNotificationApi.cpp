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

// The sends made through this class: dropping the delegate cancels them, so a send still waiting
// for its credential query posts nothing. Cancelling a request that has ended does nothing.
std::vector<Ref<GWRequestHandle>>& socialNotificationApiSends() {
    static std::vector<Ref<GWRequestHandle>> list;
    return list;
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
    socialNotificationApiSends().push_back(handle);
    return handle;
}

void GWSocialNotificationApi::sendSuccess() {
    socialNotificationApiSends().clear();
    if (auto* d = socialNotificationApiDelegate()) d->didSendSocialNotificaiton();
}

void GWSocialNotificationApi::sendFailure() {
    socialNotificationApiSends().clear();
    if (auto* d = socialNotificationApiDelegate()) d->didFailSendSocialNotification();
}

}  // namespace gw
