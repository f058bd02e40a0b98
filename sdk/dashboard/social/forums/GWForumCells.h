#pragma once
// The rows of the forum lists: a topic ("ForumTopic"), a thread ("ForumThread", also the rows of the
// announcement list) and a post ("ForumPost", sized to its text). Views are made in code. Main thread
// only.

#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "sdk/ui/tables/GWTableCellHelper.h"
#include "sdk/ui/widgets/GWImageView.h"
#include "sdk/services/GWUser.h"

namespace gw {

class GWForumTopicCell : public GWTableCellHelper {
public:
    GWForumTopicCell();
    // A topic's title; the forum icon for a topic with an id, the chat icon for the chat entry.
    void onResourceChanged(Object* resource) override;
    bool hasConstantHeight() const override { return true; }
    Label* titleLabel() const { return mTitleLabel.get(); }
    ImageView* topicIcon() const { return mTopicIcon.get(); }

private:
    Ref<Label> mTitleLabel;
    Ref<ImageView> mTopicIcon;
};

class GWForumThreadCell : public GWTableCellHelper {
public:
    GWForumThreadCell();
    void onResourceChanged(Object* resource) override;
    bool hasConstantHeight() const override { return true; }
    Label* titleLabel() const { return mTitleLabel.get(); }
    Label* stickyLabel() const { return mStickyLabel.get(); }
    Label* postsCountLabel() const { return mPostsCountLabel.get(); }
    Label* lastPostByLabel() const { return mLastPostByLabel.get(); }
    ImageView* favoritedIcon() const { return mFavoritedIcon.get(); }
    ImageView* threadStatusIcon() const { return mThreadStatusIcon.get(); }

private:
    Ref<Label> mTitleLabel, mStickyLabel, mPostsCountLabel, mLastPostByLabel;
    Ref<ImageView> mFavoritedIcon, mThreadStatusIcon;
};

class GWForumPostCell : public GWTableCellHelper {
public:
    static constexpr double kMinimumHeight = 58;
    GWForumPostCell();
    // Name (with " | " before the author's last game), game, picture and the body at its height; the
    // cell is the body's bottom + 4 high, at least kMinimumHeight.
    void onResourceChanged(Object* resource) override;
    void layoutSubviews() override;
    // Shows the author's profile.
    void _goToProfile();
    GWImageView* authorPictureView() const { return mAuthorPictureView.get(); }
    Label* authorLabel() const { return mAuthorLabel.get(); }
    Label* gameLabel() const { return mGameLabel.get(); }
    Label* bodyLabel() const { return mBodyLabel.get(); }
    GWUser* author() const { return mAuthor; }

private:
    Ref<View> mContentWrapperView;
    Ref<GWImageView> mAuthorPictureView;
    Ref<Label> mAuthorLabel, mGameLabel, mBodyLabel;
    GWUser* mAuthor = nullptr;  // not retained: the post (the cell's resource) holds it
};

}  // namespace gw
