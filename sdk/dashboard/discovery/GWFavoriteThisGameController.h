#pragma once
// "FavoriteThisGame": whether the player counts the game the stack is about among his favourites, a
// star that toggles it, and, while it is a favourite, a review he may write and submit ("Submit" on
// the navigation bar). The server's state is read each time the page is about to appear; the star's
// state flips only when the server took the change. A refused or failed change leaves the page as it
// was, with what the player typed (the SDK's request layer says what went wrong). Main thread only.

#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "sdk/kernel/GWDelegate.h"
#include "sdk/ui/forms/GWFormControllerHelper.h"
#include "sdk/ui/widgets/GWTextViews.h"

namespace gw {

class GWPaginatedSeries;

class GWFavoriteThisGameController : public GWFormControllerHelper {
public:
    static constexpr double kSlideSeconds = 0.325;

    void loadView() override;
    void viewWillAppear(bool animated) override;
    bool canReceiveCallbacksNow() const override { return true; }

    // Form hooks: the player's review and favourite flag of the game, posted without an outer scope.
    std::string getFormSubmissionUrl() override;
    std::string singularResourceName() override { return ""; }
    void addHiddenParameters(GWISerializer* serializer) override;
    void registerActionsNow() override {}
    void onFormSubmitted() override;

    // The server's answers.
    void onReviewLoaded(GWPaginatedSeries& page);
    void onRequestFailed(Object* failure);
    void onIsFavoriteChanged(Object* reply);
    void onReviewSubmitted(Object* reply);
    // The states the page shows.
    void onGameIsNotFavorite();
    void onGameIsFavorite(const std::string& review);
    // The star and the "Submit" button.
    void onFavoritePressed();
    void onSubmitReviewPressed();
    // Asks the server to make the game a favourite (with the typed review when `updateReview` and it
    // is not empty) or not; `success` hears the answer.
    void updateState(bool updateReview, bool makeFavorite, const GWDelegate& success);
    // Offers or withdraws the review area (and the "Submit" button).
    void setReviewAreaAvailable(bool available, bool animate);

    bool isFavorite() const { return mIsFavorite; }
    Button* favoriteButton() const { return mFavoriteButton.get(); }
    Label* descriptionLabel() const { return mDescriptionLabel.get(); }
    GWMultilineTextField* reviewTextField() const { return mReviewTextField.get(); }
    View* reviewArea() const { return mReviewArea.get(); }
    std::string className() const override { return "GWFavoriteThisGameController"; }

private:
    // The id and name of the navigation's current game. Off a framed stack there is no such game; the
    // running game stands in, as its absence would send the review to "client_applications//users".
    std::string getClientApplicationId() const;
    std::string getClientApplicationName() const;
    void onRequestSucceeded();
    void setStarImage(bool filled);

    Ref<Button> mFavoriteButton;
    Ref<Label> mDescriptionLabel;
    Ref<GWMultilineTextField> mReviewTextField;
    Ref<View> mReviewArea;
    bool mIsFavorite = false;
};

}  // namespace gw
