/*
 * Builds the invitation to import friends: a centred message over a button. Another page hands in
 * the credentials not linked yet and an optional notice, from which the message is worded, and
 * sets itself as owner, on whose behalf the button pushes the import page. Until then a general
 * text stands in the label.
 */
#include "sdk/dashboard/social/players/GWFullScreenImportFriendsMessage.h"

#include "sdk/dashboard/social/GWSocialPages.h"
#include "sdk/ui/widgets/GWDefaultButton.h"

namespace gw {

// Null credentials are skipped first, so the wording follows the number of names found, not the
// size of `missing`. The "or " is put on the last name before joining: two names take a blank
// between them, three or more take ", ", which gives the comma before "or".
std::string GWFullScreenImportFriendsMessage::joinedNetworkNames(const std::vector<GWUsersCredential*>& missing) {
    std::vector<std::string> names;
    for (GWUsersCredential* credential : missing)
        if (credential) names.push_back(GWUsersCredential::getDisplayNameForCredentialType(credential->credentialType()));
    if (names.empty()) return "your social networkNames";
    if (names.size() >= 2) names.back() = "or " + names.back();
    std::string joined;
    const std::string separator = names.size() == 2 ? " " : ", ";
    for (size_t i = 0; i < names.size(); ++i) joined += (i ? separator : std::string()) + names[i];
    return joined;
}

void GWFullScreenImportFriendsMessage::setMissingCredentials(const std::vector<GWUsersCredential*>& missing,
                                                            const std::string& notice) {
    // Asked for first so that the view is loaded: the label written below does not exist before
    // that.
    view();
    const std::string lead = notice.empty() ? std::string() : notice + " ";
    mMessageLabel->setText(lead + "Import your friends from " + joinedNetworkNames(missing) +
                           " to see what Gameweave games they're playing, compare progress, and more.");
}

void GWFullScreenImportFriendsMessage::onImportFriendsPressed() {
    // Without an owner there is no page to push from, and the press does nothing.
    if (mOwner) GWSocialPages::pushPage(mOwner, "ImportFriends");
}

bool GWFullScreenImportFriendsMessage::connectOutlet(const std::string& name, Object* object) {
    if (name == "messageLabel") return takeOutlet(mMessageLabel, object);
    return false;
}

Control::Action GWFullScreenImportFriendsMessage::actionNamed(const std::string& name) {
    if (name == "onImportFriendsPressed") return [this](Control&) { onImportFriendsPressed(); };
    return {};
}

void GWFullScreenImportFriendsMessage::loadView() {
    auto root = make<View>(Rect(0, 0, 320, 300));
    // Only the width follows the parent; the height stays at 300.
    root->setAutoresizingMask(FlexibleWidth);
    root->setBackgroundColor(Color::clear());
    mMessageLabel = make<Label>(Rect(20, 20, 280, 150));
    mMessageLabel->setAutoresizingMask(FlexibleWidth);
    mMessageLabel->setNumberOfLines(0);
    mMessageLabel->setTextAlignment(TextAlignment::Center);
    mMessageLabel->setFont(Font::boldSystem(15));
    mMessageLabel->setTextColor(Color::rgb(0.094, 0.318, 0.314));
    mMessageLabel->setBackgroundColor(Color::clear());
    // What the page says until a page names the networks to import from.
    mMessageLabel->setText("Import your friends to see what Gameweave games they're playing, compare progress, and more.");
    root->addSubview(mMessageLabel);
    mImportButton = GWDefaultButton::greenButton(Rect(60, 190, 200, 40));
    mImportButton->setTitle("Import Friends");
    mImportButton->addTarget(this, [this](Control&) { onImportFriendsPressed(); }, TouchUpInside);
    root->addSubview(mImportButton);
    setView(root);
}

}  // namespace gw
