/*
 * Draws a button whose picture depends on the session's connection, the style and the highlight. A
 * change to one of them ends in updateImage, which rebuilds the file name and loads that picture.
 * The session learns of the button through addDelegate, so setSession and the destructor pair that
 * registration with a removal.
 */
#include "sdk/accounts/dialogs/PZLoginButton.h"

#include "sdk/accounts/dialogs/PZLoginDialog.h"
#include "sdk/core/GWImageLoader.h"

namespace gw {

PZLoginButton::PZLoginButton(const Rect& frame) : Control(frame) {
    setBackgroundColor(Color::clear());
    mImageView = make<ImageView>(bounds());
    mImageView->setContentMode(ContentMode::Center);
    mImageView->setAutoresizingMask(FlexibleWidth | FlexibleHeight);
    addSubview(mImageView);
    addTarget(this, [this](Control&) { touchUpInside(); }, TouchUpInside);
    setSession(PZSession::session());
    // With no shared session, setSession returns early because mSession is already null, so the
    // first image is loaded here. This must come before sizeToFit, which needs the image to
    // measure.
    updateImage();
    if (frame.width() == 0 && frame.height() == 0) sizeToFit();
}

PZLoginButton::~PZLoginButton() {
    if (mSession) mSession->removeDelegate(this);
}

void PZLoginButton::setSession(PZSession* session) {
    if (session == mSession.get()) return;
    if (mSession) mSession->removeDelegate(this);
    mSession = Ref<PZSession>(session);
    if (mSession) mSession->addDelegate(this);
    updateImage();
}

void PZLoginButton::setStyle(PZLoginButtonStyle style) {
    mStyle = style;
    updateImage();
}

std::string PZLoginButton::imageName() const {
    std::string name;
    if (mSession && mSession->isConnected()) {
        name = "logout";
    } else {
        // Style counts only while logged out: Wide and highlighted gives "login2_down.png",
        // whereas a connected session gives "logout_down.png" in either style.
        name = mStyle == PZLoginButtonStyle::Wide ? "login2" : "login";
    }
    if (isHighlighted()) name += "_down";
    return "PlazaConnect.bundle/images/" + name + ".png";
}

std::string PZLoginButton::accessibilityLabel() const {
    return mSession && mSession->isConnected() ? kDisconnectLabel : kConnectLabel;
}

Size PZLoginButton::sizeThatFits(Size size) const {
    Picture* image = mImageView->image();
    return image ? image->size() : size;
}

void PZLoginButton::layoutSubviews() {
    Control::layoutSubviews();
    mImageView->setFrame(bounds());
}

void PZLoginButton::sessionDidLogin(PZSession&, uint64_t) { updateImage(); }

void PZLoginButton::sessionDidLogout(PZSession&) { updateImage(); }

void PZLoginButton::stateDidChange() { updateImage(); }

void PZLoginButton::touchUpInside() {
    if (!mSession) return;
    if (mSession->isConnected()) {
        // If a delegate reacts to the logout by giving this button another session, this reference
        // keeps the old one alive until logout() returns.
        Ref<PZSession> keep = mSession;
        keep->logout();
        return;
    }
    auto dialog = make<PZLoginDialog>(mSession.get());
    dialog->show();
}

void PZLoginButton::updateImage() {
    mImageView->setImage(GWImageLoader::loadImage(imageName()));
}

}  // namespace gw
