/*
 * Fills a table row from a GWInvite. The views are created in initGWTableCellHelper, not in a
 * constructor, so that call must come before onResourceChanged, which uses them unchecked.
 */
#include "sdk/dashboard/invites/GWInviteCell.h"

#include "sdk/dashboard/discovery/GWDiscoveryViews.h"
#include "sdk/dashboard/shell/GWProfilePicture.h"
#include "sdk/services/social/GWInvite.h"

namespace gw {

void GWInviteCell::initGWTableCellHelper(const std::string& reuseIdentifier) {
    GWTableCellHelper::initGWTableCellHelper(reuseIdentifier);
    setFrame(Rect(0, 0, 320, 64));
    View* c = contentView();
    // Centred in the 64-point row, like the picture: 28 + 4 = 32 and 8 + 24 = 32.
    mFreshnessIndicator = make<View>(Rect(4, 28, 8, 8));
    mFreshnessIndicator->setBackgroundColor(Color::rgb(0.23, 0.6, 0.3));
    c->addSubview(mFreshnessIndicator);
    mInviteIcon = make<GWImageView>(Rect(16, 8, 48, 48));
    c->addSubview(mInviteIcon);
    mGameTitle = gwDiscoveryLabel(c, Rect(72, 6, 220, 18), 14, true);
    mInvitedBy = gwDiscoveryLabel(c, Rect(72, 24, 220, 15), 11, false);
    mUserMessage = gwDiscoveryLabel(c, Rect(72, 40, 220, 18), 12, false);
    for (Label* l : {mGameTitle.get(), mInvitedBy.get(), mUserMessage.get()}) l->setAutoresizingMask(FlexibleWidth);
}

void GWInviteCell::onResourceChanged(Object* resource) {
    auto* invite = dynamic_cast<GWInvite*>(resource);
    if (!invite) return;
    useProfilePictureFromUser(mInviteIcon.get(), invite->senderUser().get());
    mGameTitle->setText(invite->clientApplicationName());
    // Without a sender the line ends after "Invited by ".
    mInvitedBy->setText("Invited by " + (invite->senderUser() ? invite->senderUser()->name() : std::string()));
    mUserMessage->setText(invite->userMessage());
    // Set for both outcomes, so a reused row does not keep the last invitation's mark.
    mFreshnessIndicator->setHidden(invite->state() != "unviewed");
}

}  // namespace gw
