/*
 * Lays out a chat message row and handles taps on its sender and game. The constructor creates the
 * views at provisional positions; onResourceChanged() then fills them, fits the two names side by
 * side and grows the row to the height of the message. Taps read the message the row holds at that
 * moment rather than one remembered from layout. shouldGameNameLink() decides both whether the
 * game button is shown and whether a tap on it acts, so the two cannot follow different rules.
 */
#include "sdk/dashboard/social/chat/GWChatRoomChatMessageCell.h"

#include <algorithm>

#include "sdk/core/GWImageLoader.h"
#include "sdk/dashboard/shell/GWGameProfileLink.h"
#include "sdk/dashboard/social/GWSocialPages.h"
#include "sdk/dashboard/social/profile/GWProfileController.h"
#include "sdk/ui/tables/GWTableControllerHelper.h"
#include "sdk/services/GWUser.h"
#include "sdk/services/community/GWChatRoom.h"
#include "sdk/ui/widgets/GWImageView.h"

namespace gw {
GWChatRoomChatMessageCell::GWChatRoomChatMessageCell() {
    setFrame(Rect(0, 0, 320, kMinimumHeight));
    setSelectionStyle(SelectionStyle::None);
    mProfilePictureView = make<GWImageView>(Rect(8, 8, 40, 40));
    mProfilePictureView->addTarget(this, [this](Control&) { onClickedWeaveName(); }, TouchUpInside);
    contentView()->addSubview(mProfilePictureView);
    mGamePictureView = make<GWImageView>(Rect(28, 30, 22, 22));
    mGamePictureView->setUnframed(true);
    contentView()->addSubview(mGamePictureView);
    mPlayerNameLabel = GWSocialPages::addLabel(contentView(), Rect(58, 4, 100, 18), 13, true, Color::rgb(0.094, 0.318, 0.314));
    mGameNameLabel = GWSocialPages::addLabel(contentView(), Rect(158, 4, 150, 18), 12, false, Color::rgb(0.04, 0.45, 0.71));
    mChatMessageLabel = GWSocialPages::addLabel(contentView(), Rect(58, 24, 250, 20), 13, false, Color::black());
    // Zero lines means no limit, so a long message wraps instead of being cut off.
    mChatMessageLabel->setNumberOfLines(0);
    // The buttons get no frame here; onResourceChanged() lays them over the names once the widths
    // are known. They are added after the labels so that they lie on top and receive the taps.
    mNameButton = make<Button>();
    mNameButton->addTarget(this, [this](Control&) { onClickedWeaveName(); }, TouchUpInside);
    contentView()->addSubview(mNameButton);
    mGameButton = make<Button>();
    mGameButton->addTarget(this, [this](Control&) { onClickedGameName(); }, TouchUpInside);
    contentView()->addSubview(mGameButton);
}

GWChatMessage* GWChatRoomChatMessageCell::message() const { return dynamic_cast<GWChatMessage*>(resource()); }

void GWChatRoomChatMessageCell::onResourceChanged(Object* resource) {
    auto* chat = dynamic_cast<GWChatMessage*>(resource);
    if (!chat) return;
    auto* sender = dynamic_cast<GWUser*>(chat->user());
    mProfilePictureView->useProfilePictureFromUser(sender);
    mGamePictureView->setDefaultImage(GWImageLoader::loadImage("GWDefaultApplicationIcon.png"));
    mGamePictureView->setImageUrl(chat->playerCurrentGameIconUrl());

    const std::string name = sender ? sender->name() : std::string();
    const std::string game = sender ? sender->lastPlayedGameName() : std::string();
    // The separator belongs to the name label, so it counts in the measured width and disappears
    // when there is no game.
    mPlayerNameLabel->setText(game.empty() ? name : name + " | ");
    mGameNameLabel->setText(game);
    mChatMessageLabel->setText(chat->message());

    Rect m = mChatMessageLabel->frame();
    Rect n = mPlayerNameLabel->frame();
    // Measured after the text is set, since the width comes from the label's current text.
    const double nameWidth = mPlayerNameLabel->font().widthOf(mPlayerNameLabel->text());
    mPlayerNameLabel->setFrame(Rect(m.x(), n.y(), nameWidth, n.height()));
    Rect g = mGameNameLabel->frame();
    // The names share the message's width. At x 58 and width 250, a name 90 wide puts the game at
    // 148 with 160 left; a name 300 wide would leave -50, which is held at 0.
    mGameNameLabel->setFrame(Rect(m.x() + nameWidth, g.y(), std::max(0.0, m.width() - nameWidth), g.height()));
    // Only the height changes. Position and width are kept, so refilling the row again and again
    // does not shift it.
    mChatMessageLabel->setFrame(Rect(m.x(), m.y(), m.width(), mChatMessageLabel->font().sizeOf(chat->message(), m.width()).height));
    mNameButton->setFrame(mPlayerNameLabel->frame());
    mGameButton->setFrame(mGameNameLabel->frame());
    mGameButton->setHidden(!shouldGameNameLink(chat));

    Rect f = frame();
    // A message 20 high starting at 24 needs 24 + 20 + 5 = 49 and gets the minimum of 59; one 60
    // high gives 89.
    setFrame(Rect(f.x(), f.y(), f.width(), std::max(kMinimumHeight, mChatMessageLabel->frame().maxY() + 5)));
}

void GWChatRoomChatMessageCell::onClickedWeaveName() {
    GWChatMessage* chat = message();
    auto* sender = chat ? dynamic_cast<GWUser*>(chat->user()) : nullptr;
    // A sender without an id has no profile to open, so the tap does nothing.
    if (sender && sender->resourceId()) GWProfileController::showProfileForUser(sender);
}

bool GWChatRoomChatMessageCell::shouldGameNameLink(GWChatMessage* chat) const {
    auto* sender = chat ? dynamic_cast<GWUser*>(chat->user()) : nullptr;
    if (!sender) return false;
    const std::string& game = sender->lastPlayedGameId();
    // The id may also arrive as the text "null", which counts as no game.
    if (game.empty() || game == "null") return false;
    return chat->doesLocalPlayerOwnGame() || !chat->playerCurrentGameIconUrl().empty();
}

void GWChatRoomChatMessageCell::onClickedGameName() {
    GWChatMessage* chat = message();
    // Besides deciding whether to act, this guarantees that chat and its sender are not null,
    // which the lines below rely on.
    if (!shouldGameNameLink(chat)) return;
    auto* sender = dynamic_cast<GWUser*>(chat->user());
    if (chat->doesLocalPlayerOwnGame()) {
        // The game's profile, compared with the player who wrote.
        GWGameProfileLink::showGameProfile(sender->lastPlayedGameId(), sender);
    } else if (!chat->playerCurrentGameIconUrl().empty()) {
        // The row has no navigation of its own and borrows that of its table; outside a table, nav
        // is null.
        NavigationController* nav = owningTable() ? owningTable()->navigationController() : nullptr;
        GWSocialPages::pushPageWithParameters(
            nav, "ApplicationDescription",
            Value::dict({{"resourceId", sender->lastPlayedGameId()}, {"appBannerPlacement", "chatRoomChatMessageCell"}}));
    }
}

}  // namespace gw
