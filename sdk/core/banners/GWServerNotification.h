#pragma once
// A notice the server sends inside a reply ("server_notification"): texts, pictures and a number for
// a banner. The reply reader hands each one to GWNotification::showServerNotification. Every field
// is text as the server sent it; an absent field reads as empty. The three default pictures name
// bundle files; backgroundImage, iconImage and statusImage are URLs to download.

#include <string>

#include "sdk/core/GWResource.h"

namespace gw {

class GWServerNotification : public GWResource {
public:
    std::string className() const override { return "GWServerNotification"; }
    std::string getResourceName() const override { return "server_notification"; }
    std::string getResourceDiscoveredNotification() const override { return "gameweave_server_notification_received"; }
    GWServiceClass getService() const override { return "GWServerNotificationService"; }
    GWPointer<GWResourceDataMap> getDataMap() const override;

    const std::string& showDefaultNotification() const { return mShowDefaultNotification; }
    void setShowDefaultNotification(const std::string& v) { mShowDefaultNotification = v; }
    const std::string& text() const { return mText; }
    void setText(const std::string& v) { mText = v; }
    const std::string& detail() const { return mDetail; }
    void setDetail(const std::string& v) { mDetail = v; }
    const std::string& backgroundDefaultImage() const { return mBackgroundDefaultImage; }
    void setBackgroundDefaultImage(const std::string& v) { mBackgroundDefaultImage = v; }
    const std::string& backgroundImage() const { return mBackgroundImage; }
    void setBackgroundImage(const std::string& v) { mBackgroundImage = v; }
    const std::string& iconDefaultImage() const { return mIconDefaultImage; }
    void setIconDefaultImage(const std::string& v) { mIconDefaultImage = v; }
    const std::string& iconImage() const { return mIconImage; }
    void setIconImage(const std::string& v) { mIconImage = v; }
    const std::string& statusDefaultImage() const { return mStatusDefaultImage; }
    void setStatusDefaultImage(const std::string& v) { mStatusDefaultImage = v; }
    const std::string& statusImage() const { return mStatusImage; }
    void setStatusImage(const std::string& v) { mStatusImage = v; }
    const std::string& score() const { return mScore; }
    void setScore(const std::string& v) { mScore = v; }
    const std::string& inputTab() const { return mInputTab; }
    void setInputTab(const std::string& v) { mInputTab = v; }
    const std::string& inputControllerName() const { return mInputControllerName; }
    void setInputControllerName(const std::string& v) { mInputControllerName = v; }

private:
    std::string mShowDefaultNotification;
    std::string mText;
    std::string mDetail;
    std::string mBackgroundDefaultImage;
    std::string mBackgroundImage;
    std::string mIconDefaultImage;
    std::string mIconImage;
    std::string mStatusDefaultImage;
    std::string mStatusImage;
    std::string mScore;
    std::string mInputTab;
    std::string mInputControllerName;
};

}  // namespace gw
