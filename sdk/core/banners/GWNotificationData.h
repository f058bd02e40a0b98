#pragma once
// The payload of one banner: its text, an optional bundle picture, the category and type the game's
// notification delegate sorts notices by, and any object the game attached. Main thread only.
//
// Categories in use: 1 a foreground notice (foreGroundDataWithText), 3 a received challenge, 4 a
// high score, 5 downloaded leaderboards, 6 an unlocked achievement, 8 a server notice, 9 a
// multiplayer push.

#include <cstdint>
#include <string>

#include "platform/foundation/Object.h"

namespace gw {

class GWNotificationData : public Object {
public:
    GWNotificationData() = default;
    GWNotificationData(std::string text, int32_t category, int32_t type)
        : mNotificationText(std::move(text)), mNotificationCategory(category), mNotificationType(type) {}

    // A notice with `text`, `category` and `type`, no picture and no user data.
    static Ref<GWNotificationData> dataWithText(std::string text, int32_t category, int32_t type);
    // The same with type 0.
    static Ref<GWNotificationData> dataWithText(std::string text, int32_t category);
    // A foreground notice: category 1, type 0.
    static Ref<GWNotificationData> foreGroundDataWithText(std::string text);

    // The banner's text; may be empty.
    const std::string& notificationText() const { return mNotificationText; }
    void setNotificationText(std::string text) { mNotificationText = std::move(text); }
    // The file name of a bundle picture for the banner ("HighScoreNotificationIcon.png"); empty: none.
    const std::string& imageName() const { return mImageName; }
    void setImageName(std::string name) { mImageName = std::move(name); }
    int32_t notificationCategory() const { return mNotificationCategory; }
    void setNotificationCategory(int32_t category) { mNotificationCategory = category; }
    int32_t notificationType() const { return mNotificationType; }
    void setNotificationType(int32_t type) { mNotificationType = type; }
    // Whatever the sender attached (retained); null when none.
    Object* notificationUserData() const { return mNotificationUserData.get(); }
    void setNotificationUserData(Ref<Object> data) { mNotificationUserData = std::move(data); }

private:
    std::string mNotificationText;
    std::string mImageName;             // empty: no picture
    int32_t mNotificationCategory = 0;
    int32_t mNotificationType = 0;
    Ref<Object> mNotificationUserData;  // retained; may be null
};

}  // namespace gw
