#pragma once
// The banner of a notice the server sent: one line of text or two (text and detail), a number with a
// small icon, and background, status and icon pictures that are either bundle files or downloads.
// It slides in once every download has ended (however each ended) and stays 4 s. One whose download
// never ends is never shown. Main thread only.

#include <cstdint>
#include <string>

#include "sdk/core/banners/GWNotificationView.h"

namespace gw {

class GWServerNotification;

class GWServerNotificationView : public GWNotificationView {
public:
    static std::string notificationViewName() { return "ServerNotificationView"; }

    // Forgets the dispatcher's default notice, loads a banner and configures it with `notice`
    // (retained until then; null: nothing) in `view` on the next run-loop turn.
    static void showServerNotification(GWServerNotification* notice, View* view);
    void configureServerNotification(GWServerNotification* notice, View* view);

    GWNotificationImageView* icon() const { return mIcon.get(); }
    Label* twoLineTopLabel() const { return mTwoLineTopLabel.get(); }
    Label* twoLineBottomLabel() const { return mTwoLineBottomLabel.get(); }
    Label* numberLabel() const { return mNumberLabel.get(); }
    ImageView* smallWeaveIconForNumber() const { return mSmallWeaveIconForNumber.get(); }
    // The base's parts and "icon", "twoLineTopLabel", "twoLineBottomLabel", "numberLabel",
    // "smallWeaveIconForNumber".
    bool bindPart(const std::string& name, Object* part) override;

    bool isSettingUpView() const { return mSettingUpView; }
    int32_t downloadsNeeded() const { return miDownloadsNeeded; }
    int32_t downloadsDone() const { return miDownloadsDone; }

    static constexpr double kOnScreenSeconds = 4.0;

private:
    void _loadImagesWithNotification(GWServerNotification* notice);
    void _setImageViewImage(GWNotificationImageView* imageView, const std::string& backupName,
                            const std::string& defaultName, const std::string& desiredUrl);
    void _updateText(GWServerNotification* notice);
    void _updateNumber(GWServerNotification* notice);
    void _imageFinishedDownloading();

    Ref<GWNotificationImageView> mIcon;
    Ref<Label> mTwoLineTopLabel;
    Ref<Label> mTwoLineBottomLabel;
    Ref<Label> mNumberLabel;
    Ref<ImageView> mSmallWeaveIconForNumber;
    bool mSettingUpView = false;
    int32_t miDownloadsNeeded = 0;
    int32_t miDownloadsDone = 0;
};

}  // namespace gw
