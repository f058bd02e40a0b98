#pragma once
// The public class-level entry for games that post social notifications: a class-wide delegate, a
// link attached to every post sent through it, and the send. The delegate hears
// didSendSocialNotificaiton (spelled so) once the player's credentials were looked at, whether or
// not a post went out, and didFailSendSocialNotification when that look-up failed. Handles are
// registered under the module "GWSocialNotificationApi"; setting the delegate to null drops them.
// Main thread only.

#include <string>

#include "platform/foundation/Object.h"

namespace gw {

class GWRequestHandle;

class GWSocialNotificationApiDelegate {
public:
    virtual ~GWSocialNotificationApiDelegate() = default;
    virtual void didSendSocialNotificaiton() {}
    virtual void didFailSendSocialNotification() {}
};

class GWSocialNotificationApi {
public:
    static constexpr const char* kModule = "GWSocialNotificationApi";

    static void setDelegate(GWSocialNotificationApiDelegate* delegate);
    static GWSocialNotificationApiDelegate* delegate();
    // The link attached to every post sent through this class ("" for none).
    static void setCustomUrl(const std::string& url);
    static const std::string& customUrl();
    static Ref<GWRequestHandle> sendWithText(const std::string& text, const std::string& imageNamed);
    static void sendSuccess();
    static void sendFailure();
};

}  // namespace gw
