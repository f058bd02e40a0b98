/*
 * Reports a user for abuse once the player has confirmed it. Each report is an object that start()
 * puts in the alive() list, which holds it while the action sheet or the request is pending.
 * Control goes from report() through the sheet's answer to postReport(), and from there to the
 * request's success or failure. Every way out, including cancelling and a request that cannot be
 * sent, must reach _reportFinished(), or the reporter would stay in the list for good.
 */
#include "sdk/gameweave/helpers/GWAbuseReporter.h"

#include <algorithm>
#include <vector>

#include "platform/foundation/Log.h"
#include "sdk/core/requests/GWProvider.h"
#include "sdk/gameweave/GameweaveSession.h"
#include "sdk/gameweave/helpers/GWLoadingScreenPage.h"
#include "sdk/gameweave/helpers/GameweaveRootController.h"
#include "sdk/kernel/GWDelegate.h"
#include "sdk/kernel/GWHttpNestedQueryStringWriter.h"
#include "sdk/kernel/URLRequestParameter.h"

namespace gw {

namespace {

// The reporters between their class operation and their end.
std::vector<Ref<GWAbuseReporter>>& alive() {
    static std::vector<Ref<GWAbuseReporter>> reporters;
    return reporters;
}

}  // namespace

// Starting a report -----------------------------------------------------------------------------------------------

void GWAbuseReporter::reportAbuseByUser(const std::string& userId, ViewController* page) {
    // No flaggable type or id is set, so the request carries only the abuse type, which
    // abuseTypeName() turns into "chat".
    start(make<GWAbuseReporter>(userId, kAbuseTypeUser, page));
}

void GWAbuseReporter::reportAbuseByUserForumThread(const std::string& userId, const std::string& threadId,
                                                   ViewController* page) {
    Ref<GWAbuseReporter> reporter = make<GWAbuseReporter>(userId, kAbuseTypeForum, page);
    reporter->setFlaggableType("Discussion");
    reporter->setFlaggableId(threadId);
    start(reporter);
}

void GWAbuseReporter::reportAbuseByUserForumPost(const std::string& userId, const std::string& postId, ViewController* page) {
    Ref<GWAbuseReporter> reporter = make<GWAbuseReporter>(userId, kAbuseTypeForum, page);
    reporter->setFlaggableType("Post");
    reporter->setFlaggableId(postId);
    start(reporter);
}

void GWAbuseReporter::start(const Ref<GWAbuseReporter>& reporter) {
    // Listed before report() runs, because report() may finish at once and remove it; added
    // afterwards, a finished reporter would never leave the list.
    alive().push_back(reporter);
    reporter->report();
}

GWAbuseReporter::GWAbuseReporter(const std::string& userId, int abuseType, ViewController* page)
    : mAbuseType(abuseType), mUserId(userId), mViewController(page) {}

// Every type other than forum is sent as "chat", kAbuseTypeUser included.
const char* GWAbuseReporter::abuseTypeName(int abuseType) { return abuseType == kAbuseTypeForum ? "forum" : "chat"; }

size_t GWAbuseReporter::reportersAlive() { return alive().size(); }

// Confirming ------------------------------------------------------------------------------------------------------

void GWAbuseReporter::report() {
    ViewController* root = GameweaveRootController::get();
    View* over = root ? root->view() : nullptr;
    // The sheet needs a root view that is in a window. The early exit still goes through
    // _reportFinished(), since start() has already listed the reporter.
    if (mUserId.empty() || !mViewController || !over || !over->window()) {
        _reportFinished();
        return;
    }
    Ref<ActionSheet> sheet = make<ActionSheet>(kConfirmTitle, this, kCancelTitle, kReportTitle, std::vector<std::string>());
    sheet->showInView(over);
    // A sheet that did not appear will never report a button, so the report ends here.
    if (!sheet->isVisible()) _reportFinished();
}

void GWAbuseReporter::actionSheetWillDismissWithButtonIndex(ActionSheet& sheet, int index) {
    // Detached first: finishing may release this reporter, and the sheet must not call it after
    // that.
    sheet.setDelegate(nullptr);
    // Index 0 sends the report; any other index, cancelling included, ends it unsent.
    if (index == 0) {
        postReport();
    } else {
        _reportFinished();
    }
}

void GWAbuseReporter::postReport() {
    // Tells _reportFinished() that the loading screen may be up and has to be hidden.
    mReported = true;
    if (auto* page = dynamic_cast<GWLoadingScreenPage*>(mViewController.get())) page->showLoadingScreen();

    GWPointer<GWHttpNestedQueryStringWriter> params(new GWHttpNestedQueryStringWriter);
    {
        // Groups the fields under "abuse_flag". The inner block closes the group before the
        // parameters are read for the request.
        GWISerializer::Scope scope(params.get(), "abuse_flag");
        std::string type = abuseTypeName(mAbuseType);
        params->io("abuse_type", type);
        // Id and type are sent only as a pair, as the forum reports set them.
        if (!mFlaggableId.empty() && !mFlaggableType.empty()) {
            params->io("flaggable_id", mFlaggableId);
            params->io("flaggable_type", mFlaggableType);
        }
    }
    // The id is a path segment: escaped, so that no id can reach another path.
    std::string path =
        "users/" + URLRequestParameter::stringByAddingURIPercentEscapesUsingEncoding(mUserId) + "/abuse_flags.xml";
    GWProvider* provider = GameweaveSession::provider();
    Ref<GWRequestHandle> handle;
    if (provider) {
        handle = provider->performAction(path, params->getQueryParametersAsURLRequestParameters(), "POST",
                                         GWDelegate(this, &GWAbuseReporter::_reportSuccess),
                                         GWDelegate(this, &GWAbuseReporter::_reportFailed), 0, nullptr, true);
    }
    // Refused at once (no SDK, no approval): nothing will answer, so the report ends here.
    if (!handle) {
        logf("GWAbuseReporter: the report could not be sent");
        _reportFinished();
    }
}

// The end ---------------------------------------------------------------------------------------------------------

void GWAbuseReporter::_reportSuccess(Object*) { _reportFinished(); }

// A failure ends the report just as success does: there is no retry and no message, only the
// loading screen goes.
void GWAbuseReporter::_reportFailed(Object*) { _reportFinished(); }

void GWAbuseReporter::_reportFinished() {
    // More than one way out can reach the same report; later calls do nothing.
    if (mFinished) return;
    mFinished = true;
    if (mReported) {
        if (auto* page = dynamic_cast<GWLoadingScreenPage*>(mViewController.get())) page->hideLoadingScreen();
    }
    // The list may hold the last reference, so erasing it could destroy this object while the
    // method still uses its members. `keep` holds it until the method returns and is also the
    // value to remove.
    Ref<GWAbuseReporter> keep(this);
    auto& reporters = alive();
    reporters.erase(std::remove(reporters.begin(), reporters.end(), keep), reporters.end());
    mViewController.reset();
}

}  // namespace gw
