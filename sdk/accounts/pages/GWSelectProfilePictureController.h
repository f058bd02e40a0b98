#pragma once
// "SelectProfilePicture": where the player's profile picture comes from. One row for each credential
// that offers a picture (GET "profile_picture"), and the default icon always last; the source in use
// carries the check mark (GWProfilePictureCell).
//
// Tapping a row:
//   - a network not linked yet: its account page, as an added credential; back from it the list is
//     downloaded again and a full refresh follows;
//   - the e-mail and password row: the player's own picture, taken with the camera or chosen from the
//     photo library (GWCustomImagePickerController; without a camera straight to the library, else a
//     sheet asks which; the picker is the root controller's modal page, and on a large screen a
//     popover at the row's credential image, closed when the dashboard turns),
//     drawn into 50 × 50 (stretched, proportions not kept), uploaded as JPEG, then refreshed;
//   - a linked network: that network's picture becomes the player's;
//   - the default row: the uploaded picture is taken away, then refreshed.
//
// A refresh (the refresh button: every source) asks the server to renew the pictures, then downloads
// the list until each awaited picture's date has changed: three downloads 3 s apart at most, then an
// alert. A failed change or refresh hides the loading screen and alerts the player. Main thread only.

#include "platform/foundation/Observation.h"
#include "platform/ui/ActionSheet.h"
#include "platform/ui/Button.h"
#include "platform/ui/Picture.h"
#include "platform/ui/PopoverController.h"
#include "sdk/accounts/pages/GWCustomImagePickerController.h"
#include "sdk/ui/tables/GWTableSequenceControllerHelper.h"

namespace gw {

class GWUsersCredential;

class GWSelectProfilePictureController : public GWTableSequenceControllerHelper, public PopoverControllerDelegate {
public:
    // The side of an uploaded picture, in points.
    static constexpr int kUploadSide = 50;
    // Refresh masks.
    static constexpr int kRefreshPlaza = 1, kRefreshTwitter = 2, kRefreshOwnPicture = 4, kRefreshAll = 7;
    static constexpr int kMaximumDownloads = 3;
    static constexpr double kDownloadInterval = 3.0;

    GWSelectProfilePictureController();
    ~GWSelectProfilePictureController() override;

    void viewDidLoad() override;
    void viewDidAppear(bool animated) override;

    Object* getService() override;
    void doIndexActionOnSuccess(const GWDelegate& success, const GWDelegate& failure) override;
    void populateResourceMap(GWResourceControllerMap* map) override;
    bool allowPagination() override { return false; }
    // Appends the default row.
    void onBeforeResourcesProcessed(GWPaginatedSeries* series) override;
    std::string getNoDataFoundMessage() override { return ""; }
    std::optional<std::string> getTableHeaderViewName() override { return "SelectProfilePictureHeader"; }
    // Stretches the header to the page's width.
    void onTableHeaderCreated(Object* header) override;
    void onCellWasClicked(Object* resource, IndexPath path) override;
    void actionSheetDidDismissWithButtonIndex(ActionSheet& sheet, int index) override;

    // The player's own picture: the library at once without a camera, else the choice sheet.
    void _presentCustomImageActionSheet();
    // Scales `picture` to the upload size and uploads it.
    void _imageSelected(const Ref<Picture>& picture);
    // Refreshes the sources in `mask` (kRefresh…).
    void _refreshProfilePictures(int mask);
    void _clickedRefresh() { _refreshProfilePictures(kRefreshAll); }

    // The picture `picture` becomes when uploaded: kUploadSide square, stretched to fill.
    static Ref<Picture> uploadPicture(const Picture& picture);

    Button* refreshButton() const { return mRefreshButton.get(); }
    int refreshCount() const { return mRefreshCount; }
    // Whether a refresh's download is on its way.
    bool isDownloading() const { return mDownloading; }
    // The own-picture sheet while shown (null otherwise).
    ActionSheet* pictureSheet() const { return mPictureSheet.get(); }
    // The popover holding the picker on a large screen while shown (null otherwise).
    PopoverController* imagePickerPopoverController() const { return mImagePickerPopover.get(); }
    // The picker shown as the root controller's modal page (null while none is).
    GWCustomImagePickerController* imagePicker() const { return mImagePicker.get(); }
    // A tap outside closed the picker's popover: it is dropped.
    void popoverControllerDidDismissPopover(PopoverController& popover) override;
    std::string className() const override { return "GWSelectProfilePictureController"; }

private:
    void pick(int source);
    void downloadForRefresh(Object* reply = nullptr);
    void _refreshSuccess(Object* page);
    void refreshFailed(Object*);
    void changeFailed(Object*);
    void sourceSelected(Object* reply, Object* credential);
    void ownPictureChanged(Object*);
    // Closes the picker's popover, if any, and drops it.
    void dropImagePickerPopover(bool animated);
    // Closes the picker, in its popover or as the root controller's modal page, animated.
    void closeImagePicker();

    int mRefreshCount = 0;
    Ref<Button> mRefreshButton;
    Ref<GWUsersCredential> mPlazaWaiting, mTwitterWaiting, mHttpBasicWaiting;
    bool mRedownloadOnNextAppear = false, mRefreshOnNextRedownload = false, mDownloading = false;
    Ref<ActionSheet> mPictureSheet;
    Ref<PopoverController> mImagePickerPopover;
    Ref<GWCustomImagePickerController> mImagePicker;  // the picker shown as a modal page (null otherwise)
    Observation mOrientationObserver;  // while the popover is shown
};

}  // namespace gw
