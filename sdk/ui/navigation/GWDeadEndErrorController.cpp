#include "sdk/ui/navigation/GWDeadEndErrorController.h"

#include "platform/ui/Application.h"
#include "sdk/core/requests/GWActionRequest.h"
#include "sdk/ui/GWDashboardHost.h"
#include "sdk/ui/loader/GWControllerLoader.h"
#include "sdk/ui/navigation/GWNavigationController.h"
#include "sdk/ui/widgets/GWDefaultButton.h"

namespace gw {

namespace {

Ref<GWDeadEndErrorController> loadDeadEnd(const char* name, const std::string& message) {
    Ref<GWDeadEndErrorController> page = dynamicRefCast<GWDeadEndErrorController>(GWControllerLoader::load(name, nullptr));
    if (page) page->setMessage(message);
    return page;
}

}  // namespace

Ref<GWDeadEndErrorController> GWDeadEndErrorController::deadEndErrorWithMessage(const std::string& message) {
    return loadDeadEnd("DeadEndError", message);
}

Ref<GWDeadEndErrorController> GWDeadEndErrorController::deadEndErrorWithMessageAndOfflineButton(const std::string& message) {
    Ref<GWDeadEndErrorController> page = loadDeadEnd("DeadEndError", message);
    if (page) page->setShowsOfflineButton(true);
    return page;
}

Ref<GWDeadEndErrorController> GWDeadEndErrorController::mustBeOnlineErrorWithMessage(const std::string& message) {
    return loadDeadEnd("MustBeOnlineError", message);
}

void GWDeadEndErrorController::setMessage(const std::string& message) {
    mMessage = message;
    if (mMessageLabel) mMessageLabel->setText(message);
}

bool GWDeadEndErrorController::isOfflinePage() const {
    return mShowsOfflineButton || GWActionRequest::isUnreachableMessage(mMessage);
}

void GWDeadEndErrorController::setShowsOfflineButton(bool shows) {
    mShowsOfflineButton = shows;
    if (mOfflineButton) mOfflineButton->setHidden(!shows);
}

void GWDeadEndErrorController::dismiss() { GWDashboardHost::current().dismissDashboard(); }

void GWDeadEndErrorController::offlinePressed() { GWDashboardHost::current().switchToOfflineDashboard(); }

bool GWDeadEndErrorController::connectOutlet(const std::string& name, Object* object) {
    if (name == "messageLabel") return takeOutlet(mMessageLabel, object);
    if (name == "offlineButton") return takeOutlet(mOfflineButton, object);
    return false;
}

Control::Action GWDeadEndErrorController::actionNamed(const std::string& name) {
    if (name == "offlinePressed") return [this](Control&) { offlinePressed(); };
    if (name == "dismiss") return [this](Control&) { dismiss(); };
    return {};
}

void GWDeadEndErrorController::awakeFromLayout() { setShowsOfflineButton(mShowsOfflineButton); }

void GWDeadEndErrorController::loadView() {
    // Made by class (no layout): a message centred over the page, the offline button under it.
    auto view = make<View>(Rect(0, 0, 320, 200));
    view->setBackgroundColor(Color::clear());
    mMessageLabel = make<Label>(Rect(20, 20, 280, 110));
    mMessageLabel->setAutoresizingMask(FlexibleWidth | FlexibleHeight);
    mMessageLabel->setNumberOfLines(0);
    mMessageLabel->setTextAlignment(TextAlignment::Center);
    mMessageLabel->setBackgroundColor(Color::clear());
    view->addSubview(mMessageLabel);
    mOfflineButton = GWDefaultButton::greenButton(Rect(70, 140, 180, 40));
    mOfflineButton->setTitle("Go Offline");
    mOfflineButton->setAutoresizingMask(FlexibleLeftMargin | FlexibleRightMargin | FlexibleTopMargin);
    mOfflineButton->addTarget(this, [this](Control&) { offlinePressed(); }, TouchUpInside);
    view->addSubview(mOfflineButton);
    setView(view);
    setShowsOfflineButton(mShowsOfflineButton);
}

void GWDeadEndErrorController::viewDidLoad() {
    GWViewController::viewDidLoad();
    // A stack with a modal page up gets a way to close the dashboard on this page.
    NavigationController* nav = navigationController();
    if (nav && nav->modalViewController())
        GWNavigationController::addCloseButtonToViewController(this, [this] { dismiss(); }, false, BarButtonSystemItem::Done);
    if (mMessageLabel) mMessageLabel->setText(mMessage);
    Size screen = Application::screenSize();
    view()->setFrame(Rect(0, 0, screen.width, 0.4 * screen.height));
}

void GWDeadEndErrorController::viewWillAppear(bool animated) {
    GWViewController::viewWillAppear(animated);
    // In a stack presented on its own, a page that leaves no way back (the first page, or Back hidden
    // as on the upgrade notice) would keep the player in the dashboard for good: it closes it instead.
    NavigationController* nav = navigationController();
    ViewController* presenter = nav ? nav->parentViewController() : nullptr;
    const bool presentedAlone = presenter && presenter->modalViewController() == nav;
    const bool noWayBack = hidesBackButton() || (nav && !nav->viewControllers().empty() && nav->viewControllers().front() == this);
    if (presentedAlone && noWayBack && !rightBarButton())
        GWNavigationController::addCloseButtonToViewController(this, [this] { dismiss(); }, false, BarButtonSystemItem::Done);
    setTitle("Error");
    if (mMessageLabel) mMessageLabel->setText(mMessage);
    // Pushed over a page of a stack that hides its bar (the account flow's forms, whose failed posts the
    // request road answers with this page), the page had no Back and no way out at all: the player was
    // left on it for good. The bar is shown while this page is on top.
    if (nav && nav->isNavigationBarHidden()) {
        mShowedHiddenBar = true;
        nav->setNavigationBarHidden(false, animated);
    }
}

GWDeadEndErrorController::~GWDeadEndErrorController() {
    if (mServerWatch) mServerWatch->stop();
}

void GWDeadEndErrorController::viewDidAppear(bool animated) {
    GWViewController::viewDidAppear(animated);
    // The offline page goes by itself once the server answers: left standing, it stranded the player
    // on a dead end after the server had come back.
    if (!isOfflinePage()) return;
    mServerAnswered = false;
    if (!mServerWatch) mServerWatch = make<GWServerWatch>();
    mServerWatch->start([this] { serverAnswered(); });
}

void GWDeadEndErrorController::serverAnswered() {
    mServerAnswered = true;
    NavigationController* nav = navigationController();
    if (nav && nav->topViewController() == this) nav->popViewController(true);
}

void GWDeadEndErrorController::viewWillDisappear(bool animated) {
    GWViewController::viewWillDisappear(animated);
    if (mShowedHiddenBar) {
        mShowedHiddenBar = false;
        if (NavigationController* stack = navigationController()) stack->setNavigationBarHidden(true, animated);
    }
    if (mServerWatch) mServerWatch->stop();
    auto* nav = dynamic_cast<GWNavigationController*>(navigationController());
    if (!isOfflinePage() || mServerAnswered || !nav) return;
    // Gone from the stack while the server is still away: the player left it.
    for (const Ref<ViewController>& page : nav->viewControllers())
        if (page.get() == this) return;
    nav->offlinePageLeftOnto(nav->topViewController());
}

}  // namespace gw
