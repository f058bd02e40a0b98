#pragma once
// The one dispatcher of banners. It asks the game's notification delegate whether a notice may show,
// tells the delegate when one shows or was refused, and hands the notice to the banner view of its
// kind, added to the top application window. There is no queue: each notice makes its own banner at
// once, and banners that arrive together overlap. Main thread only.
//
// A refused notice always reaches the delegate's handleDisallowedNotification. Without a window the
// notice is dropped silently. A request handed over with a notice always runs: under its banner when
// the banner may show, else plainly.

#include <string>

#include "platform/foundation/Object.h"

namespace gw {

class GWNotificationData;
class GWServerNotification;
class OAuthAPIRequestLoader;
class View;

// Banner status pictures: a bundle file name, or empty for none.
// A successful request shows no status picture.
inline constexpr const char* GWNotificationStatusSuccess = "";
// A failed request shows this one.
inline constexpr const char* GWNotificationStatusFailure = "GameweaveStatusIconNotificationFailure.png";

class GWNotification : public Object {
public:
    // The dispatcher, made on first use; it lives for the process.
    static GWNotification& sharedInstance();

    // The notice the next showDefaultNotice shows, and its status picture (retained; may be null).
    GWNotificationData* defaultBackgroundNotice() const { return mDefaultBackgroundNotice.get(); }
    const std::string& defaultStatus() const { return mDefaultStatus; }
    void setDefaultBackgroundNotice(Ref<GWNotificationData> notice, std::string status);
    // Forgets the default notice and status.
    void clearDefaultNotice();
    // Shows the default notice with the default status when one is set; clears both in every case.
    void showDefaultNotice();

    // Shows `notice` (may be null: nothing) as a text banner with the status picture `status` (empty:
    // none). Dropped without asking the delegate while the dashboard hub is open.
    void showBackgroundNotice(GWNotificationData* notice, const std::string& status);
    // Starts `request` (not null) under a banner with `notice`'s text: the banner slides in when the
    // request ends, with the failure picture when it failed. When the banner is refused or there is
    // no window, the request is started plainly (a refusal is reported to the delegate). The request's
    // own success and failure delegates are called as they would be without a banner.
    void showBackgroundNoticeForLoader(const Ref<OAuthAPIRequestLoader>& request, GWNotificationData* notice);
    // Shows a notice the server sent in a reply (may be null: nothing). Its category and type are the
    // default notice's when one is set, else 8 and 0.
    void showServerNotification(GWServerNotification* notice);
    // Shows the banner of a received challenge; `challengeToUser` (may be null) is read through
    // GWBannerChallenge when it implements it.
    void showChallengeNotice(Object* challengeToUser);
    // Shows the banner of an unlocked achievement at `percentComplete`; `achievement` (may be null) is
    // read through GWBannerAchievement when it implements it.
    void showAchievementNotice(Object* achievement, double percentComplete);

    // False while the SDK is switched off; else the delegate's answer when it has one, else true.
    bool allowNotice(GWNotificationData* notice);
    // Tells the delegate that `notice` is about to show.
    void onNotificationWillShow(GWNotificationData* notice);
    // Tells the delegate that `notice` was refused.
    void handleDisallowedNotification(GWNotificationData* notice);

    // Makes this dispatcher the one that shows the notices server replies carry. Done when the
    // program starts; call it again after replacing the handler (tests).
    static void installServerNotificationHandler();

private:
    GWNotification() = default;
    // Asks whether `notice` may show and reports a refusal; when it may and a window exists, tells the
    // delegate it will show and answers the window. Null: no banner.
    View* admit(GWNotificationData* notice);
    // The notice data a server notice is judged and reported by.
    Ref<GWNotificationData> serverNoticeData(GWServerNotification* notice) const;

    Ref<GWNotificationData> mDefaultBackgroundNotice;  // retained; may be null
    std::string mDefaultStatus;                        // empty: none
};

}  // namespace gw
