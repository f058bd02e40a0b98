/*
 * Runs the page of one conversation: it loads the history, polls for new posts, mixes in the
 * messages still waiting in the outbox and keeps the message box and the notice in step. Without a
 * conversation id it first starts a conversation with the given user, stores the id from the reply
 * and reloads. The rows are held newest first, and polls, outbox changes and presence lines keep
 * to that order. Notifications are observed just while the page is on screen, so viewWillAppear
 * catches up with the outbox. The outage flag, the outbox and the notice label together decide
 * what the player is told.
 */
#include "sdk/dashboard/social/conversations/GWConversationController.h"

#include <algorithm>
#include <charconv>

#include "platform/ui/Keyboard.h"
#include "sdk/core/WindowGameweave.h"
#include "sdk/core/requests/GWPoller.h"
#include "sdk/core/requests/GWProvider.h"
#include "sdk/dashboard/shell/GWFramedNavigationController.h"
#include "sdk/dashboard/social/GWSocialPages.h"
#include "sdk/dashboard/social/conversations/GWConversationMessageBoxController.h"
#include "sdk/dashboard/social/conversations/GWConversationWaitingMessage.h"
#include "sdk/gameweave/GameweaveHooks.h"
#include "sdk/gameweave/GameweaveSession.h"
#include "sdk/gameweave/GameweaveUserOptions.h"
#include "sdk/kernel/GWDelegateChained.h"
#include "sdk/services/GWUser.h"
#include "sdk/services/community/GWConversationService.h"
#include "sdk/services/community/GWForumPost.h"
#include "sdk/services/community/GWOnlineStatus.h"
#include "sdk/ui/GWDashboardHost.h"

namespace gw {
namespace {

constexpr const char* kConversationPollUnreachableText = "The server could not be reached. New messages will show here once it is back.";

// A row's numeric id: posts and presence rows are resources; anything else, or an id that is not a
// number, counts as 0.
int64_t idOf(const Object* row) {
    auto* resource = dynamic_cast<const GWResource*>(row);
    int64_t id = 0;
    if (!resource || !resource->resourceId()) return 0;
    const std::string& text = *resource->resourceId();
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), id);
    // The number must take up the whole text: "12a" stops at the letter and gives 0, as does a
    // value too large for 64 bits.
    return ec == std::errc() && end == text.data() + text.size() ? id : 0;
}

}  // namespace

GWConversationController::GWConversationController(std::optional<std::string> conversationId, Ref<GWUser> user,
                                                   std::string initialText)
    : GWTableSequenceControllerHelper(TableView::Style::Plain),
      mConversationId(std::move(conversationId)),
      mConversationUser(std::move(user)),
      mInitialText(std::move(initialText)) {}

GWConversationController::~GWConversationController() {
    // A message on its way may still call back into the box after the page has gone.
    if (mMessageBox) mMessageBox->onSendFailed = nullptr;
    // The observers' callbacks hold a bare pointer to this page, so they have to go before it
    // does.
    stopObserving();
    if (mPoller) mPoller->stopPolling();
}

Ref<GWConversationController> GWConversationController::conversationWithId(std::optional<std::string> conversationId,
                                                                           Ref<GWUser> user, std::string initialText) {
    return make<GWConversationController>(std::move(conversationId), std::move(user), std::move(initialText));
}

// The box needs the id as well, to know where its messages go. Before loadView there is no box
// yet; loadView hands it the id then, with an empty string standing for none.
void GWConversationController::setConversationId(std::optional<std::string> id) {
    mConversationId = std::move(id);
    if (mMessageBox) mMessageBox->setConversationId(mConversationId.value_or(""));
}

bool GWConversationController::performSetter(const std::string& selector, const Value& value) {
    if (selector == "setConversationId") {
        std::string id = value.asString();
        // An empty string becomes no id at all, because the rest of the page tests whether an id
        // is present, not whether it is empty.
        setConversationId(id.empty() ? std::nullopt : std::optional<std::string>(std::move(id)));
        return true;
    }
    if (selector == "setInitialText") return setInitialText(value.asString()), true;
    return GWTableSequenceControllerHelper::performSetter(selector, value);
}

bool GWConversationController::performObjectSetter(const std::string& selector, Object* value) {
    // An object that is not a user gives an empty reference, so it clears the user instead of
    // being refused.
    if (selector == "setConversationUser") return setConversationUser(Ref<GWUser>(dynamic_cast<GWUser*>(value))), true;
    return GWTableSequenceControllerHelper::performObjectSetter(selector, value);
}

std::string GWConversationController::getNotificationToRefreshAfter() { return GWForumPost().getResourceDiscoveredNotification(); }

// Until the conversation has an id no post belongs to it, so nothing matches.
bool GWConversationController::isNotificationResourceValid(Object* resource) {
    auto* post = dynamic_cast<GWForumPost*>(resource);
    return post && mConversationId && post->discussionId() == *mConversationId;
}

Object* GWConversationController::getService() { return GWConversationService::sharedInstance(); }

// Stored and waiting messages share one kind of row, which tells them apart itself.
void GWConversationController::populateResourceMap(GWResourceControllerMap* map) {
    map->addResource("GWForumPost", "Conversation");
    map->addResource("GWConversationWaitingMessage", "Conversation");
    map->addResource("GWOnlineStatus", "OnlineStatus");
}

// The base class goes first so that the new rows are in the section before they are put in order;
// the waiting messages are then set on top of them.
void GWConversationController::onResourcesDownloaded(GWPaginatedSeries* series) {
    GWTableSequenceControllerHelper::onResourcesDownloaded(series);
    keepPostsInStoredOrder();
    placeWaitingMessages();
}

void GWConversationController::keepPostsInStoredOrder() {
    GWTableSectionDescription* first = mSections && !mSections->empty() ? (*mSections)[0].get() : nullptr;
    if (!first || !first->page()) return;
    // A poll adds what it brings at the newest end; after an outage that may be a post the server
    // stored before one already shown (the player's own, sent by the outbox). The stored posts take
    // the server's order, newest first; the other rows keep their places (the messages waiting in the
    // outbox, which the server has not numbered, stay at the newest end in the order they were written).
    GWPaginatedSeries::ObjectList rows = first->page()->objects();
    // The places the stored posts hold are noted, the posts sorted on their own and dealt back
    // into the same places. With rows W, 5, 7, S, where W waits and S is a presence line, the
    // places are 1 and 2 and the result is W, 7, 5, S.
    std::vector<size_t> slots;
    GWPaginatedSeries::ObjectList posts;
    for (size_t i = 0; i < rows.size(); ++i)
        if (dynamic_cast<GWForumPost*>(rows[i].get()) && !dynamic_cast<GWConversationWaitingMessage*>(rows[i].get())) {
            slots.push_back(i);
            posts.push_back(rows[i]);
        }
    const auto newerFirst = [](const Ref<Object>& a, const Ref<Object>& b) { return idOf(a.get()) > idOf(b.get()); };
    // Rows already in order end here, which spares the table a reload on an ordinary poll.
    if (std::is_sorted(posts.begin(), posts.end(), newerFirst)) return;
    std::stable_sort(posts.begin(), posts.end(), newerFirst);
    for (size_t i = 0; i < slots.size(); ++i) rows[slots[i]] = posts[i];
    // Read before the rows are replaced and put back after, so the series keeps its paging details
    // whatever setObjects does to them.
    Ref<GWPaginatedSeriesHeader> header = first->page()->header();
    first->page()->setObjects(std::move(rows));
    first->page()->setHeader(header);
    reloadTableData();
}

// Brings the waiting rows in line with the outbox. When a message has just been sent, sentKey
// names its row and sent is the stored post that takes its place; without them the rows are simply
// matched to the outbox. Nothing happens until the history has arrived, since its rows are what
// the waiting ones are placed on.
void GWConversationController::placeWaitingMessages(const std::string& sentKey, GWForumPost* sent) {
    GWConversationOutbox* outbox = GWConversationService::outbox();
    if (!mConversationId || !mHasCompletedInitialIndex || !outbox) return;
    const std::vector<GWConversationOutbox::Waiting> waiting = outbox->waiting(*mConversationId);
    GWTableSectionDescription* first = mSections && !mSections->empty() ? (*mSections)[0].get() : nullptr;
    GWPaginatedSeries::ObjectList rows = first && first->page() ? first->page()->objects() : GWPaginatedSeries::ObjectList{};
    // The rows shown now, newest first, and whether they are already what the outbox holds.
    std::vector<std::string> shown;
    for (const Ref<Object>& row : rows)
        if (auto* message = dynamic_cast<GWConversationWaitingMessage*>(row.get())) shown.push_back(message->postKey());
    std::vector<std::string> wanted;
    // The outbox lists the oldest message first and the rows run newest first, hence the backward
    // walk: a then b in the outbox is wanted as b, a.
    for (auto it = waiting.rbegin(); it != waiting.rend(); ++it) wanted.push_back(it->postKey);
    const bool sentShown = std::any_of(shown.begin(), shown.end(), [&](const std::string& key) { return key == sentKey; });
    // Nothing to change, so the table is neither reloaded nor scrolled away from where the player
    // is reading. A row that carries the sent key is still worked through, to give way to its
    // post.
    if (shown == wanted && !sentShown) return;

    // The sent message's row gives its place to the stored post, unless a poll brought that already.
    auto sentAt = std::find_if(rows.begin(), rows.end(), [&](const Ref<Object>& row) {
        auto* message = dynamic_cast<GWConversationWaitingMessage*>(row.get());
        return message && !sentKey.empty() && message->postKey() == sentKey;
    });
    const bool known = sent && std::any_of(rows.begin(), rows.end(), [&](const Ref<Object>& row) {
        auto* post = dynamic_cast<GWForumPost*>(row.get());
        return post && post->resourceId() && post->resourceId() == sent->resourceId();
    });
    // Has to come before the erase: the swapped row is no longer a waiting message and so survives
    // it, and the iterator would not be valid afterwards. With rows b, a, 9, where a was stored as
    // 10 and b still waits, this gives b, 10, 9; the erase drops b and the outbox puts it back in
    // front. If a poll already brought 10, the row of a just goes.
    if (sentAt != rows.end() && sent && !known) *sentAt = Ref<Object>(sent);
    std::erase_if(rows, [](const Ref<Object>& row) { return dynamic_cast<GWConversationWaitingMessage*>(row.get()) != nullptr; });
    // Waiting messages are the local player's own, and this author is what puts them on his side
    // of the page.
    Ref<GWUser> author = GameweaveUserOptions::localUser();
    GWPaginatedSeries::ObjectList kept;
    for (auto it = waiting.rbegin(); it != waiting.rend(); ++it)
        kept.push_back(make<GWConversationWaitingMessage>(it->postKey, it->body, author, *mConversationId));
    rows.insert(rows.begin(), kept.begin(), kept.end());

    // A conversation without any rows may have no section yet; the first message written into it
    // needs one to stand in.
    if (!first) {
        mSections = Sections{GWTableSectionDescription::sectionWithTitle(std::nullopt, GWPaginatedSeries::paginatedSeries())};
        first = (*mSections)[0].get();
    }
    if (!first->page()) first->setPage(GWPaginatedSeries::paginatedSeries());
    first->page()->setObjects(std::move(rows));
    // The stored post took over the place of its waiting row, which need not be its place by id.
    keepPostsInStoredOrder();
    first->matchupExpandedViews();
    if (first->page()->count() > 0) removeEmptyDataSetView();
    reloadTableData();
    // With the first row shown at the bottom, the last index path is the newest message.
    const int count = tableView()->numberOfRowsInSection(0);
    if (count > 0) tableView()->scrollToRowAtIndexPath({0, count - 1}, TableView::ScrollPosition::Bottom, true);
}

// With an id the first page of the history is fetched, and success travels along as the next
// delegate for initialIndexComplete to call. Without one the conversation is started first;
// startedConversation then reloads, by which time the id is set and the first branch applies. With
// neither id nor user there is nobody to write to, and the player gets the error message.
void GWConversationController::doIndexActionOnSuccess(const GWDelegate& success, const GWDelegate& failure) {
    if (mConversationId) {
        GWConversationService::getConversationHistory(*mConversationId, 1,
                                                       GWDelegate(this, &GWConversationController::initialIndexComplete, success),
                                                       failure);
        return;
    }
    if (!mConversationUser) return errorStartingConversation(nullptr);
    GWConversationService::startConversationWithUser(mConversationUser->userId(),
                                                     GWDelegate(this, &GWConversationController::startedConversation),
                                                     GWDelegate(this, &GWConversationController::errorStartingConversation));
}

void GWConversationController::startedConversation(GWPaginatedSeries& reply) {
    auto* conversation = reply.onlyObjectOf<GWResource>();
    if (!conversation || !conversation->resourceId()) return errorStartingConversation(nullptr);
    // The id must be stored before the reload, which would otherwise find none and start the
    // conversation again.
    setConversationId(conversation->resourceId());
    reloadDataFromServer();
}

void GWConversationController::errorStartingConversation(Object*) {
    hideLoadingScreen();
    GameweaveHooks::displayErrorMessage("An error occurred while initiating your IM.");
}

void GWConversationController::initialIndexComplete(GWPaginatedSeries& series, GWDelegateChained* next) {
    // The highest id goes to the poller as the last one seen, so that it carries on from the
    // history. An empty history, or one whose ids are not numbers, gives 0.
    int64_t newest = 0;
    for (const Ref<Object>& o : series.objects()) newest = std::max(newest, idOf(o.get()));
    // The list shows its first row at the bottom, as the poller's new posts come in: the history is
    // put newest first, whatever order the server keeps its thread in. Passed on as it came, a
    // history in the other order stood upside down under the new posts, the newest at the top.
    auto posts = series.objects();
    std::stable_sort(posts.begin(), posts.end(), [](const Ref<Object>& a, const Ref<Object>& b) {
        return idOf(a.get()) > idOf(b.get());
    });
    Ref<GWPaginatedSeriesHeader> header = series.header();
    series.setObjects(std::move(posts));
    series.setHeader(header);
    // The poller is made once, as soon as there is an id for its path. A later reload keeps it and
    // just resets its cache and last seen id.
    if (!mPoller && GameweaveSession::provider() && mConversationId) {
        mPoller = make<GWPoller>(Ref<GWProvider>(GameweaveSession::provider()),
                                 "discussions/" + *mConversationId + "/posts.xml");
        mPoller->registerResourceClass("GWForumPost");
        // Its failures are the page's to show (pollingFailed), not the SDK's error screens'.
        mPoller->setRequestType(3);
    }
    if (mPoller) {
        mPoller->clearCacheAndForceLastSeenId(newest, "GWForumPost");
        startPolling();
    }
    // Set before the series is passed on, because placeWaitingMessages does nothing without it and
    // may be reached from there.
    mHasCompletedInitialIndex = true;
    if (next) next->invokeWith(&series);
    // Comes after the series has been passed on, so that the presence line is put in front of the
    // rows the page now holds.
    if (mConversationUser) updateOnlineStatusWithUser(mConversationUser.get(), mConversationUser->online());
}

// The interval is read from the player's options at each start, so a changed setting takes effect
// the next time the page appears. Before the history has loaded there is no poller and the call
// does nothing.
void GWConversationController::startPolling() {
    if (mPoller)
        mPoller->changePollingFrequency(static_cast<double>(GameweaveUserOptions::getPollingFrequencyInChat()));
}

// Adds a line at the newest end and leaves earlier ones standing, so the changes of presence read
// as a record among the messages. It makes the section and its page when there are none, as the
// conversation may still be empty.
void GWConversationController::updateOnlineStatusWithUser(GWUser* user, bool online) {
    if (!mSections || mSections->empty()) mSections = Sections{GWTableSectionDescription::sectionWithTitle(std::nullopt, GWPaginatedSeries::paginatedSeries())};
    GWTableSectionDescription* first = (*mSections)[0].get();
    if (!first->page()) first->setPage(GWPaginatedSeries::paginatedSeries());
    first->page()->prependObject(GWOnlineStatus::initWithUser(Ref<GWUser>(user), online));
    first->matchupExpandedViews();
    removeEmptyDataSetView();
    reloadTableData();
    const int rows = tableView()->numberOfRowsInSection(0);
    if (rows > 0) tableView()->scrollToRowAtIndexPath({0, rows - 1}, TableView::ScrollPosition::Bottom, true);
}

void GWConversationController::userDidChangePresence(const Notification& n) {
    auto* series = dynamic_cast<GWPaginatedSeries*>(n.userObject.get());
    auto* user = series && series->count() ? dynamic_cast<GWUser*>(series->objectAtIndex(0).get()) : nullptr;
    // Discovered users are announced for the whole SDK; just the other player of this conversation
    // counts here, matched by id because the object may be a different one.
    if (!user || !mConversationUser || user->resourceId() != mConversationUser->resourceId()) return;
    updateOnlineStatusWithUser(user, user->online());
}

void GWConversationController::pollingFailed(const Notification& n) {
    // The observer is registered for any sender, so failures of other pollers arrive here too.
    if (n.sender != mPoller.get()) return;
    std::string path = n.userInfo.isDictionary() ? n.userInfo[GWPollerNotificationKeySourceUrl].asString() : std::string();
    const int64_t status = n.userInfo.isDictionary() ? n.userInfo[GWPollerNotificationKeyHttpStatus].asInt() : 0;
    // The path must begin with "discussions", as the one given to this page's poller does. A
    // notification without a dictionary leaves it empty and ends here as well.
    if (path.rfind("discussions", 0) != 0) return;
    if (status == 0) {
        // No reply: the server is out of reach for now; the poller keeps asking. A notice of messages
        // kept meanwhile says as much and stays. (Popping the conversation for an outage threw the
        // player out of it, and out of what he was typing, for nothing he did; a refusal still pops it.)
        mPollUnreachable = true;
        showOutbox();
        return;
    }
    // A status means that the server did answer and refused, for example with 404, so there is no
    // conversation to stay in.
    if (navigationController()) navigationController()->popViewController(false);
}

void GWConversationController::pollSucceeded() {
    // Just the first success after an outage does anything; ordinary polls leave the notice alone.
    // The flag is cleared before showOutbox, which reads it to choose the text.
    if (!mPollUnreachable) return;
    mPollUnreachable = false;
    showNotice("");
    showOutbox();
}

// Picks the single notice to show, the most pressing first: a refused message, whose text also
// returns to the box, then messages still kept in the outbox, then an unreachable server. If none
// applies the notice is emptied.
void GWConversationController::showOutbox() {
    GWConversationOutbox* outbox = GWConversationService::outbox();
    if (outbox && mConversationId && mMessageBox) {
        if (auto refused = outbox->takeRefused(*mConversationId)) {
            mMessageBox->putBack(refused->text);
            showNotice("Your message was not sent: " + refused->reason + " It is back in the box.");
            return;
        }
        if (outbox->waitingCount(*mConversationId) > 0) return showNotice(GWConversationMessageBoxController::kKeptText);
    }
    showNotice(mPollUnreachable ? kConversationPollUnreachableText : "");
}

void GWConversationController::showNotice(const std::string& text) {
    // The label is made in getBackgroundView; a notice that comes earlier is dropped.
    if (mNoticeLabel) mNoticeLabel->show(text);
}

// Rows are not for selecting: a tap puts the keyboard away and leaves none marked.
void GWConversationController::onCellWasClicked(Object*, IndexPath path) {
    if (mMessageBox) mMessageBox->messageField()->resignFirstResponder();
    tableView()->deselectRowAtIndexPath(path, false);
}

Ref<View> GWConversationController::getBottomView() { return Ref<View>(mMessageBox->view()); }

Ref<View> GWConversationController::getBackgroundView() {
    auto container = make<View>(tableView()->frame());
    container->setBackgroundColor(Color::clear());
    mNoticeLabel = make<GWNoticeLabel>(container->bounds().width());
    container->addSubview(mNoticeLabel);
    return container;
}

void GWConversationController::loadView() {
    GWTableSequenceControllerHelper::loadView();
    // The loader may return nothing or a controller of another class, and the cast makes both
    // null; the box is then made directly. From here on there is a box, which the view methods
    // below rely on without testing.
    mMessageBox = dynamicRefCast<GWConversationMessageBoxController>(GWControllerLoader::load("ConversationMessageBox", nullptr));
    if (!mMessageBox) mMessageBox = make<GWConversationMessageBoxController>();
    mMessageBox->setConversationId(mConversationId.value_or(""));
    if (!mInitialText.empty()) mMessageBox->setInitialText(mInitialText);
}

void GWConversationController::viewDidLoad() {
    GWTableSequenceControllerHelper::viewDidLoad();
    // The box's view is asked for before its field, so that the field has been made by the time
    // this page becomes its delegate.
    mMessageBox->view();
    if (mMessageBox->messageField()) mMessageBox->messageField()->multilineTextFieldDelegate = this;
    // An empty failure means the message was sent, and passing it on empties the notice. The
    // callback holds a bare pointer to this page, which is why the destructor takes it away again.
    mMessageBox->onSendFailed = [this](const std::string& failure) {
        // A message that got through also shows that the server is back.
        if (failure.empty()) mPollUnreachable = false;
        showNotice(failure);
    };
}

void GWConversationController::viewWillAppear(bool animated) {
    // A framed stack shows the box under the page itself. In any other stack nobody asks for the
    // bottom view, so the page puts it under its list: else there was no box and the player could
    // not write.
    GWSocialPages::placeBottomView(tableView()->superview(), tableView(),
                                   GWSocialPages::isInFramedNavigation(this) ? nullptr : mMessageBox->view());
    auto& center = NotificationCenter::defaultCenter();
    // Appearing twice without disappearing in between would otherwise register each callback
    // twice.
    stopObserving();
    mObservers.push_back(center.observe(GWPollingFailedNotification, nullptr, [this](const Notification& n) { pollingFailed(n); }));
    mObservers.push_back(center.observe(Keyboard::kWillShowNotification, nullptr, [this](const Notification& n) { keyboardWillShow(n); }));
    mObservers.push_back(center.observe(Keyboard::kWillHideNotification, nullptr, [this](const Notification& n) { keyboardWillHide(n); }));
    mObservers.push_back(center.observe(GWPollingSucceededNotification, nullptr, [this](const Notification& n) {
        if (n.sender == mPoller.get()) pollSucceeded();
    }));
    mObservers.push_back(center.observe(GWUser().getResourceDiscoveredNotification(), nullptr,
                                        [this](const Notification& n) { userDidChangePresence(n); }));
    mObservers.push_back(center.observe(GWConversationOutbox::kChangedNotification, nullptr, [this](const Notification& n) {
        // The outbox serves other conversations too; their changes are passed over.
        if (!mConversationId || n.userInfo[GWConversationOutbox::kConversationKey].asString() != *mConversationId) return;
        placeWaitingMessages(n.userInfo[GWConversationOutbox::kSentKey].asString(), dynamic_cast<GWForumPost*>(n.userObject.get()));
        showOutbox();
    }));
    // Leaving the page stopped the poller, so it is started again here. On the first appearance
    // initialIndexComplete does it once the history is in.
    if (mHasCompletedInitialIndex) startPolling();
    if (mConversationUser) setTitle(mConversationUser->name());
    // The bottom edge is kept rather than y: after the box had grown, a kept y with the smaller height
    // left the box hanging above the page's bottom edge with a gap under it.
    View* box = mMessageBox->view();
    Rect f = box->frame();
    box->setFrame(Rect(f.x(), f.maxY() - GWConversationMessageBoxController::kHeight, f.width(), GWConversationMessageBoxController::kHeight));
    mMessageBox->viewWillAppear(animated);
    // Messages may have been sent or refused while the page was off screen and not observing, so
    // the notice and the waiting rows are brought up to date.
    showOutbox();
    placeWaitingMessages();
    GWTableSequenceControllerHelper::viewWillAppear(animated);
}

void GWConversationController::viewDidAppear(bool animated) {
    mMessageBox->viewDidAppear(animated);
    GWTableSequenceControllerHelper::viewDidAppear(animated);
}

void GWConversationController::viewWillDisappear(bool animated) {
    // The keyboard is dismissed while the observers are still in place, so that a notification
    // sent at once reaches keyboardWillHide, which restores the navigation bar and the layout.
    mMessageBox->messageField()->resignFirstResponder();
    stopObserving();
    if (mPoller) mPoller->stopPolling();
    // Cleared in case that notification did not arrive: left set, it would make keyboardWillShow
    // ignore the next keyboard.
    mIsKeyboardShown = false;
    mMessageBox->viewWillDisappear(animated);
    GWTableSequenceControllerHelper::viewWillDisappear(animated);
}

void GWConversationController::viewDidDisappear(bool animated) {
    mMessageBox->viewDidDisappear(animated);
    GWTableSequenceControllerHelper::viewDidDisappear(animated);
}

void GWConversationController::stopObserving() {
    mObservers.clear();
}

// Moves the list by dy but not past its end, nor above its top. With 1000 points of content in a
// 400 point table, 500 + 216 stops at 600; content of 300 gives -100, which becomes 0.
void GWConversationController::adjustTableOffsetY(double dy, bool animated) {
    TableView* table = tableView();
    Point offset = table->contentOffset();
    double y = std::min(offset.y + dy, table->contentSize().height - table->bounds().height());
    table->setContentOffset(Point{offset.x, std::max(0.0, y)}, animated);
}

void GWConversationController::keyboardWillShow(const Notification& n) {
    // The show notification can come again while the keyboard is up; a second pass would move the
    // list twice.
    if (mIsKeyboardShown) return;
    if (GWDashboardHost::current().isLargeScreen()) {
        // A large screen keeps its layout and the list just moves by a fixed amount. On a small
        // one the navigation bar gives up its room, the page is fitted to the keyboard's height
        // and the list moves by that height.
        adjustTableOffsetY(kKeyboardAdjustment, true);
    } else {
        GWSocialPages::setNavigationBarHidden(this, true);
        const double h = WindowGameweave::GWgetKeyboardSize(n.userInfo).height;
        GWSocialPages::adjustForKeyboard(this, true, h);
        adjustTableOffsetY(h, false);
    }
    mIsKeyboardShown = true;
}

void GWConversationController::keyboardWillHide(const Notification& n) {
    if (!mIsKeyboardShown) return;
    if (!GWDashboardHost::current().isLargeScreen()) {
        GWSocialPages::setNavigationBarHidden(this, false);
        GWSocialPages::adjustForKeyboard(this, false, WindowGameweave::GWgetKeyboardSize(n.userInfo).height);
        // The returning navigation bar takes its height from the page again, and the list moves on
        // by as much.
        adjustTableOffsetY(NavigationBar::kHeight, true);
    }
    mMessageBox->setInitialText("");
    mIsKeyboardShown = false;
}

void GWConversationController::multilineTextFieldDidResize(GWExpandableSinglelineTextField& field) {
    View* box = mMessageBox->view();
    Rect old = box->frame();
    const double margin = GWDashboardHost::current().isLargeScreen() ? 12 : 6;
    const double height = field.frame().height() + margin;
    // The bottom edge stays put and the box grows upwards. On a small screen a field 50 high makes
    // a box of 50 + 6 = 56; a box that ran from 400 to 444 then runs from 388 to 444, with the
    // field 3 points below its top.
    box->setFrame(Rect(old.x(), old.maxY() - field.frame().height() - margin, old.width(), height));
    Rect f = field.frame();
    field.setFrame(Rect(f.x(), margin / 2, f.width(), f.height()));
    // Negative when the field shrinks: the table then gets the room back, and the list is not
    // scrolled.
    const double growth = height - old.height();
    if (auto* framed = dynamic_cast<GWFramedNavigationController*>(navigationController())) {
        // Here the stack places the box, so it is told to lay it out again and the table's frame
        // is left to it.
        framed->refreshBottomView();
    } else {
        // Elsewhere the box lies under the table in this page's own view (see viewWillAppear), and the
        // table gives up what the box grew by: else the grown box covered the newest messages.
        Rect t = tableView()->frame();
        tableView()->setFrame(Rect(t.x(), t.y(), t.width(), std::max(0.0, t.height() - growth)));
    }
    if (growth > 0) adjustTableOffsetY(growth, true);
}

}  // namespace gw
