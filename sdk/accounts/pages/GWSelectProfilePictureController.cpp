/*
 * Shows the player's picture sources as a table and runs the changes and refreshes started from
 * it. A tapped row either opens a linking page, selects a source directly, or uploads or removes
 * the player's own picture, and an upload or removal leads on to a refresh. A refresh remembers
 * the credentials it waits for, asks for renewal, and then alternates between downloadForRefresh
 * and _refreshSuccess until their dates differ or the downloads run out. The waiting references,
 * mRefreshCount and the two flags for returning from a linking page carry the state between these
 * callbacks.
 */
#include "sdk/accounts/pages/GWSelectProfilePictureController.h"

#include "platform/foundation/RunLoop.h"
#include "platform/media/Image.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/photos/ImagePicker.h"
#include "platform/photos/ImagePickerController.h"
#include "sdk/accounts/pages/GWCustomImagePickerController.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/BarButton.h"
#include "platform/ui/NavigationController.h"
#include "sdk/accounts/flows/GWUsersCredentialCell.h"
#include "sdk/accounts/pages/GWProfilePictureCell.h"
#include "sdk/core/GWPaginatedSeries.h"
#include "sdk/core/GWResourceControllerMap.h"
#include "sdk/core/GWTableSectionDescription.h"
#include "sdk/dashboard/shell/GWFramedContentWrapperView.h"
#include "sdk/gameweave/GameweaveDashboardLaunch.h"
#include "sdk/gameweave/GameweaveNotifications.h"
#include "sdk/gameweave/GameweaveUserOptions.h"
#include "sdk/services/GWUser.h"
#include "sdk/services/social/GWUsersCredential.h"
#include "sdk/services/social/GWUsersCredentialService.h"
#include "sdk/ui/GWDashboardHost.h"

namespace gw {
namespace {

constexpr const char* kOops = "Oops! There was a problem";

void alert(const std::string& message) {
    make<AlertView>(kOops, message, nullptr, "Ok", std::vector<std::string>{})->show();
}

}  // namespace

GWSelectProfilePictureController::GWSelectProfilePictureController() { setTitle("Change Profile Picture"); }

GWSelectProfilePictureController::~GWSelectProfilePictureController() {
    // A download scheduled by _refreshSuccess captures a plain this, so it must not fire once the
    // page is gone.
    RunLoop::main().cancelPerforms(this);
    if (mPictureSheet) mPictureSheet->setDelegate(nullptr);
    if (mImagePickerPopover) mImagePickerPopover->setDelegate(nullptr);
}

void GWSelectProfilePictureController::viewDidLoad() {
    setTitle("Change Profile Picture");
    GWTableSequenceControllerHelper::viewDidLoad();
    mRefreshButton = make<BarButton>(BarButtonSystemItem::Refresh);
    mRefreshButton->addTarget(this, [this](Control&) { _clickedRefresh(); }, TouchUpInside);
    setRightBarButton(mRefreshButton);
}

// Only a return from a linking page, marked by onCellWasClicked, does more than the base class.
// The list is downloaded first because _refreshProfilePictures reads from it which networks are
// linked, and mRefreshOnNextRedownload makes _refreshSuccess start the full refresh once that list
// is in place. This extra download does not use up one of the allowed ones, as the refresh sets
// the count back to 0.
void GWSelectProfilePictureController::viewDidAppear(bool animated) {
    GWTableSequenceControllerHelper::viewDidAppear(animated);
    if (!mRedownloadOnNextAppear) return;
    mRedownloadOnNextAppear = false;
    mRefreshOnNextRedownload = true;
    downloadForRefresh();
}

Object* GWSelectProfilePictureController::getService() { return GWUsersCredentialService::sharedInstance(); }

void GWSelectProfilePictureController::doIndexActionOnSuccess(const GWDelegate& success, const GWDelegate& failure) {
    GWUsersCredentialService::getProfilePictureCredentialsForLocalUser(success, failure);
}

void GWSelectProfilePictureController::populateResourceMap(GWResourceControllerMap* map) {
    map->addResource("GWUsersCredential", "ProfilePicture");
}

void GWSelectProfilePictureController::onBeforeResourcesProcessed(GWPaginatedSeries* series) {
    // A freshly made credential stands for the default icon; onCellWasClicked recognises it by its
    // empty credential type in its last branch.
    if (series) series->addObject(make<GWUsersCredential>());
}

void GWSelectProfilePictureController::onTableHeaderCreated(Object* header) {
    auto* headerView = dynamic_cast<View*>(header);
    View* page = view();
    if (!headerView || !page) return;
    // A framed stack wraps the page's view: the header takes the width of what it wraps.
    if (auto* wrapper = dynamic_cast<GWFramedContentWrapperView*>(page); wrapper && wrapper->wrappedView()) page = wrapper->wrappedView();
    Rect f = headerView->frame();
    headerView->setFrame(Rect(f.x(), f.y(), page->bounds().width(), f.height()));
}

void GWSelectProfilePictureController::onCellWasClicked(Object* resource, IndexPath path) {
    auto* credential = dynamic_cast<GWUsersCredential*>(resource);
    if (!credential) return;
    // This test has to come before the others: an unlinked network also has a credential type and
    // would otherwise be selected as the picture source.
    if ((credential->isPlaza() || credential->isTwitter()) && !credential->isLinked()) {
        std::optional<std::string> pageName = GWUsersCredentialCell::getCredentialControllerName(credential->credentialType());
        Ref<ViewController> page = pageName ? GWControllerLoader::load(*pageName, nullptr) : nullptr;
        if (!page || !navigationController()) return;
        // Set only when the page is certain to be pushed, so that a row without a page to open
        // does not cause a download on a later appearance.
        mRedownloadOnNextAppear = true;
        if (auto* loadable = dynamic_cast<GWLoadableController*>(page.get()))
            loadable->performSetter("setAddingAdditionalCredential", Value(true));
        navigationController()->pushViewController(page, true);
        return;
    }
    if (credential->isHttpBasic()) {
        _presentCustomImageActionSheet();
    } else if (!credential->credentialType().empty()) {
        showLoadingScreen();
        // The credential travels with the success delegate and comes back as the second argument
        // of sourceSelected.
        GWUsersCredentialService::selectProfilePictureSourceForLocalUser(
            credential->credentialType(), GWDelegate(this, &GWSelectProfilePictureController::sourceSelected, credential),
            GWDelegate(this, &GWSelectProfilePictureController::changeFailed));
    } else {
        showLoadingScreen();
        // A null picture removes the uploaded one; success then takes the same path as an upload,
        // through ownPictureChanged.
        GWUsersCredentialService::uploadProfilePictureLocalUser(nullptr,
                                                                GWDelegate(this, &GWSelectProfilePictureController::ownPictureChanged),
                                                                GWDelegate(this, &GWSelectProfilePictureController::changeFailed));
    }
    // Deselecting comes last because, without a camera, pick has already run inside this call and
    // needs the selected row to find its anchor.
    if (TableView* table = tableView()) table->deselectRowAtIndexPath(path, true);
}

// Updates the local user directly from the chosen credential, with no new download. The three
// flags name the source: a Twitter credential gives false, true, false. The user is stored before
// the table reloads, so the rows are drawn from the new choice.
void GWSelectProfilePictureController::sourceSelected(Object*, Object* credentialObject) {
    auto* credential = dynamic_cast<GWUsersCredential*>(credentialObject);
    Ref<GWUser> user = GameweaveUserOptions::localUser();
    if (credential && user) {
        user->changeProfilePictureUrl(credential->credentialProfilePictureUrl(), credential->isPlaza(), credential->isTwitter(),
                                      credential->isHttpBasic());
        GameweaveUserOptions::setLocalUser(user);
    }
    if (TableView* table = tableView()) table->reloadData();
    hideLoadingScreen();
}

void GWSelectProfilePictureController::ownPictureChanged(Object*) { _refreshProfilePictures(kRefreshOwnPicture); }

void GWSelectProfilePictureController::changeFailed(Object*) {
    hideLoadingScreen();
    alert("Something went wrong and we weren't able to save your change. Please try again later.");
}

void GWSelectProfilePictureController::_presentCustomImageActionSheet() {
    if (!ImagePicker::shared().isSourceTypeAvailable(ImagePicker::Source::Camera)) {
        pick(static_cast<int>(ImagePicker::Source::PhotoLibrary));
        return;
    }
    // An older sheet is detached before it is replaced; its late dismissal would no longer match
    // mPictureSheet and would be handed to the base class.
    if (mPictureSheet) mPictureSheet->setDelegate(nullptr);
    // The order of the two titles is a contract with actionSheetDidDismissWithButtonIndex, where 0
    // opens the camera and 1 the library; any other index, such as that of Cancel, opens nothing.
    mPictureSheet = make<ActionSheet>("", this, "Cancel", "",
                                      std::vector<std::string>{"Take Photo With Camera", "Choose From Library"});
    mPictureSheet->setStyle(ActionSheetStyle::BlackOpaque);
    mPictureSheet->showInView(GameweaveDashboardLaunch::getTopLevelView());
}

void GWSelectProfilePictureController::actionSheetDidDismissWithButtonIndex(ActionSheet& sheet, int index) {
    // The base class may show sheets of its own with this page as delegate, so a sheet that is not
    // the picture sheet is passed on.
    if (&sheet != mPictureSheet.get()) {
        GWTableSequenceControllerHelper::actionSheetDidDismissWithButtonIndex(sheet, index);
        return;
    }
    Ref<GWSelectProfilePictureController> keep(this);
    sheet.setDelegate(nullptr);
    mPictureSheet.reset();
    if (index == 0) pick(static_cast<int>(ImagePicker::Source::Camera));
    if (index == 1) pick(static_cast<int>(ImagePicker::Source::PhotoLibrary));
}

void GWSelectProfilePictureController::pick(int source) {
    // The picker's callback holds the page, and the page holds the picker, directly or through the
    // popover. That cycle keeps the page alive while the player chooses and is broken when the
    // picker is closed or its popover dismissed.
    Ref<GWSelectProfilePictureController> self(this);
    // A picture chosen, or the picker cancelled, closes the picker.
    auto picked = [self](ImagePicker::Outcome outcome, Ref<Picture> picture) {
        self->closeImagePicker();
        if (outcome == ImagePicker::Outcome::Picked && picture) self->_imageSelected(picture);
    };
    const auto from = static_cast<ImagePicker::Source>(source);
    TableView* table = tableView();
    // The popover needs a row to point at: the selected one, if its cell is a GWProfilePictureCell
    // with an image view. Without a table, a selection or such a cell the anchor stays null and
    // the picker opens as a modal page, even on a large screen.
    std::optional<IndexPath> selected = table ? table->indexPathForSelectedRow() : std::nullopt;
    auto* cell = selected ? dynamic_cast<GWProfilePictureCell*>(table->cellForRowAtIndexPath(*selected)) : nullptr;
    View* anchor = cell ? cell->credentialImageView() : nullptr;
    // Closing whatever picker is still open means that at most one of mImagePicker and
    // mImagePickerPopover is set afterwards.
    closeImagePicker();
    auto picker = make<GWCustomImagePickerController>(from, std::move(picked));
    if (!GWDashboardHost::current().isLargeScreen() || !anchor || !anchor->window()) {
        mImagePicker = picker;
        picker->show();
        return;
    }
    mImagePickerPopover = make<PopoverController>(make<NavigationController>(picker));
    mImagePickerPopover->setDelegate(this);
    mImagePickerPopover->presentPopoverFromRect(anchor->bounds(), anchor, PopoverArrowAny, true);
    // The popover points at a row that moves when the dashboard turns: it goes.
    mOrientationObserver = NotificationCenter::defaultCenter().observe(
        GWNSNotificationDashboardOrientationChanged, nullptr, [this](const Notification& n) {
            const Value& to = n.userInfo[GWNSNotificationInfoNewOrientation];
            const Value& from = n.userInfo[GWNSNotificationInfoOldOrientation];
            // A notification that lacks either orientation, or names the same one twice, leaves
            // the popover open.
            if (!to.isNull() && !from.isNull() && to != from) dropImagePickerPopover(true);
        });
}

void GWSelectProfilePictureController::closeImagePicker() {
    dropImagePickerPopover(true);
    // The member is emptied before hide runs, so a call back into this method finds no picker to
    // close a second time.
    if (Ref<GWCustomImagePickerController> picker = std::move(mImagePicker)) picker->hide();
}

void GWSelectProfilePictureController::dropImagePickerPopover(bool animated) {
    mOrientationObserver.reset();
    if (Ref<PopoverController> popover = std::move(mImagePickerPopover)) {
        // The delegate goes first so that a dismissal made here is not reported back as if the
        // player had tapped outside.
        popover->setDelegate(nullptr);
        popover->dismissPopoverAnimated(animated);
    }
}

// The popover has already closed itself, so only the references are dropped and nothing is
// dismissed again.
void GWSelectProfilePictureController::popoverControllerDidDismissPopover(PopoverController&) {
    mOrientationObserver.reset();
    mImagePickerPopover.reset();
}

// Copies the pixels into an Image of the same size and scales that. The picture must hold at least
// as many pixel elements as an Image of its width and height. Each side is scaled on its own: 200
// × 100 becomes 50 × 50, shrunk four times across and twice down.
Ref<Picture> GWSelectProfilePictureController::uploadPicture(const Picture& picture) {
    Image source(picture.width(), picture.height());
    std::copy(picture.pixels(), picture.pixels() + source.pixels.size(), source.pixels.begin());
    return Picture::fromImage(scaleImage(source, kUploadSide, kUploadSide));
}

// The picture must not be null, as it is dereferenced at once; pick checks this before calling.
// The list is refreshed only after the upload succeeds.
void GWSelectProfilePictureController::_imageSelected(const Ref<Picture>& picture) {
    GWUsersCredentialService::uploadProfilePictureLocalUser(uploadPicture(*picture),
                                                            GWDelegate(this, &GWSelectProfilePictureController::ownPictureChanged),
                                                            GWDelegate(this, &GWSelectProfilePictureController::changeFailed));
    showLoadingScreen();
}

// Keeps the credentials as the list shows them now, because their old dates are what
// _refreshSuccess compares with. A network is awaited only if it is linked and its bit is in the
// mask: 4 awaits just the own picture, while 7 (1 + 2 + 4) covers all three sources. When nothing
// is awaited, for instance because no list has loaded, the first download ends the refresh.
void GWSelectProfilePictureController::_refreshProfilePictures(int mask) {
    mRefreshCount = 0;
    // The button stays disabled until the refresh succeeds or fails, so a tap cannot restart the
    // count and the waiting set halfway through.
    if (mRefreshButton) mRefreshButton->setEnabled(false);
    // A refresh that failed leaves its unfinished credentials here; they must not be awaited
    // again.
    mPlazaWaiting.reset();
    mTwitterWaiting.reset();
    mHttpBasicWaiting.reset();
    if (sections() && !sections()->empty() && (*sections())[0]->page()) {
        for (const Ref<Object>& object : (*sections())[0]->page()->objects()) {
            Ref<GWUsersCredential> credential(dynamic_cast<GWUsersCredential*>(object.get()));
            if (!credential) continue;
            if (credential->isPlaza() && credential->isLinked() && (mask & kRefreshPlaza)) mPlazaWaiting = credential;
            if (credential->isTwitter() && credential->isLinked() && (mask & kRefreshTwitter)) mTwitterWaiting = credential;
            if (credential->isHttpBasic() && (mask & kRefreshOwnPicture)) mHttpBasicWaiting = credential;
        }
    }
    showLoadingScreen();
    // Downloading starts only from the success delegate, once the renewal request has been
    // answered.
    GWUsersCredentialService::requestProfilePictureUpdateForLocalUser(
        GWDelegate(this, &GWSelectProfilePictureController::downloadForRefresh),
        GWDelegate(this, &GWSelectProfilePictureController::refreshFailed));
}

// Serves both as a delegate target and as a plain call from the timer or viewDidAppear, hence the
// optional reply, which is not used. The count rises before the request, so during the first
// download of a refresh it is already 1.
void GWSelectProfilePictureController::downloadForRefresh(Object*) {
    ++mRefreshCount;
    mDownloading = true;
    GWUsersCredentialService::getProfilePictureCredentialsForLocalUser(
        GWDelegate(this, &GWSelectProfilePictureController::_refreshSuccess),
        GWDelegate(this, &GWSelectProfilePictureController::refreshFailed));
}

void GWSelectProfilePictureController::_refreshSuccess(Object* pageObject) {
    mDownloading = false;
    auto* page = dynamic_cast<GWPaginatedSeries*>(pageObject);
    if (mRefreshOnNextRedownload) {
        mRefreshOnNextRedownload = false;
        // The new list goes in before the refresh starts, so that a network linked a moment ago is
        // among the credentials it finds.
        if (page) onDataLoadedWrapper(page, false);
        _refreshProfilePictures(kRefreshAll);
        return;
    }
    if (page) {
        for (const Ref<Object>& object : page->objects()) {
            auto* credential = dynamic_cast<GWUsersCredential*>(object.get());
            if (!credential) continue;
            // Any difference in the date counts as renewed, whether later or earlier. A source
            // that is not awaited, or was cleared by an earlier download, is left alone.
            auto changed = [&](Ref<GWUsersCredential>& waiting) {
                if (waiting && waiting->profilePictureUpdatedAt() != credential->profilePictureUpdatedAt()) waiting.reset();
            };
            if (credential->isPlaza()) changed(mPlazaWaiting);
            if (credential->isTwitter()) changed(mTwitterWaiting);
            if (credential->isHttpBasic()) {
                changed(mHttpBasicWaiting);
                Ref<GWUser> user = GameweaveUserOptions::localUser();
                if (!mPlazaWaiting && !mTwitterWaiting && user) {
                    user->changeProfilePictureUrl(credential->credentialProfilePictureUrl(), false, false, true);
                    GameweaveUserOptions::setLocalUser(user);
                }
            }
        }
    }
    // Three outcomes: everything renewed ends the refresh, a count of 1 or 2 schedules another
    // download in 3 seconds, and a count of 3 gives up. A reply that is not a page clears nothing,
    // so it uses up a download like one without changes.
    if (!mPlazaWaiting && !mTwitterWaiting && !mHttpBasicWaiting) {
        hideLoadingScreen();
        if (mRefreshButton) mRefreshButton->setEnabled(true);
        if (page) onDataLoadedWrapper(page, false);
    } else if (mRefreshCount != kMaximumDownloads) {
        // Passing this as the last argument is what lets the destructor's cancelPerforms find and
        // drop the pending call.
        RunLoop::main().performAfterDelay(kDownloadInterval, [this] { downloadForRefresh(); }, this);
    } else {
        // The last list is still shown, since some of its pictures may have been renewed even
        // though others were not.
        if (page) onDataLoadedWrapper(page, false);
        refreshFailed(nullptr);
    }
}

// Common end for a refused renewal request, a failed download and running out of downloads.
// Enabling the button again lets the player retry.
void GWSelectProfilePictureController::refreshFailed(Object*) {
    mDownloading = false;
    hideLoadingScreen();
    if (mRefreshButton) mRefreshButton->setEnabled(true);
    alert("Something went wrong and we weren't able to refresh your profile pictures. Please try again later.");
}

}  // namespace gw
