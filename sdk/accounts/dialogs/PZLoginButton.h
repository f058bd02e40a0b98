#pragma once
// A stand-alone "Connect to Plaza" button: while its session is connected it shows the logout image
// and a tap logs out; otherwise it shows the login image of its style and a tap opens Plaza's login
// dialog for the session. It follows the session (as one of its delegates) and its own highlight, so
// its image is always the one of the current state. Made with an empty frame it takes its image's
// size. Main thread only.

#include "platform/ui/Control.h"
#include "platform/ui/ImageView.h"
#include "sdk/accounts/plaza/PZSession.h"
#include "sdk/accounts/plaza/PZSessionDelegate.h"

namespace gw {

enum class PZLoginButtonStyle { Normal = 0, Wide = 1 };

class PZLoginButton : public Control, public PZSessionDelegate {
public:
    static constexpr const char* kConnectLabel = "Connect to Plaza";
    static constexpr const char* kDisconnectLabel = "Disconnect from Plaza";

    // Follows the shared session (none when there is none yet).
    explicit PZLoginButton(const Rect& frame = {});
    ~PZLoginButton() override;

    PZSession* session() const { return mSession.get(); }
    // Follows `session` (retained) instead of the one before.
    void setSession(PZSession* session);
    PZLoginButtonStyle style() const { return mStyle; }
    void setStyle(PZLoginButtonStyle style);

    // The bundle image shown now ("PlazaConnect.bundle/images/login.png", ...).
    std::string imageName() const;
    ImageView* imageView() const { return mImageView.get(); }
    // What a screen reader says and is told of it: a button with an image.
    std::string accessibilityLabel() const;
    bool isAccessibilityElement() const { return true; }

    Size sizeThatFits(Size size) const override;
    void layoutSubviews() override;
    std::string className() const override { return "PZLoginButton"; }

    void sessionDidLogin(PZSession& session, uint64_t uid) override;
    void sessionDidLogout(PZSession& session) override;

protected:
    void stateDidChange() override;

private:
    void touchUpInside();
    void updateImage();

    PZLoginButtonStyle mStyle = PZLoginButtonStyle::Normal;
    Ref<PZSession> mSession;
    Ref<ImageView> mImageView;
};

}  // namespace gw
