#include "sdk/presence/GWPresenceService.h"

#include <thread>
#include <utility>

#include "platform/foundation/Device.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/RunLoop.h"
#include "sdk/core/GWPaginatedSeries.h"
#include "sdk/core/GWResource.h"
#include "sdk/core/GWResourceFieldCodec.h"
#include "sdk/core/GWResourceNameMap.h"
#include "sdk/core/banners/GWNotification.h"
#include "sdk/core/banners/GWNotificationData.h"
#include "sdk/core/requests/GWPoller.h"
#include "sdk/kernel/URLAdditions.h"
#include "sdk/kernel/xml/GWXmlDocument.h"
#include "sdk/presence/GWPresenceHost.h"
#include "sdk/presence/GWPresencePipeBody.h"
#include "sdk/presence/GWPresenceQueue.h"
#include "sdk/presence/GWPresenceSubjects.h"

namespace gw {
namespace {

void log(const std::string& text) { logLine("GW[Presence]: " + text); }

// A STOMP body as the client hands it over ends in the frame's NUL and a line break; the content is
// what comes before them. NULs inside are removed: the server's text never holds one. The line break
// goes too: kept, it would end every piped reply with a byte the server never sent.
std::string frameContent(std::string body) {
    if (!body.empty() && body.back() == '\n') body.pop_back();
    if (!body.empty() && body.back() == '\0') body.pop_back();
    std::erase(body, '\0');
    return body;
}

}  // namespace

// The presence thread as the main thread sees it: cancelled when it should end, and a way to wake its
// run loop that stays safe once the thread has gone.
class GWPresenceService::PresenceThread : public Object {
public:
    std::atomic<bool> cancelled{false};

    void attach(RunLoop* loop) {
        std::lock_guard lock(mutex_);
        loop_ = loop;
    }
    // Runs `fn` on the thread's loop; false when the thread has ended.
    bool post(std::function<void()> fn) {
        std::lock_guard lock(mutex_);
        if (!loop_) return false;
        loop_->post(std::move(fn));
        return true;
    }

private:
    std::mutex mutex_;
    RunLoop* loop_ = nullptr;  // while the thread runs
};

GWPresenceService::GWPresenceService() {
    // The service lives on the main thread, where the HTTP pipe is installed and its timers run; the
    // presence thread's hold on it is let go there too.
    endOnMainThread();
    GWHttpPipe::install(this);
}

GWPresenceService::~GWPresenceService() {
    // Nothing is posted from here: the service may go with a main loop that is being torn down. Its
    // timers held it, so none is left; piped requests were ended when the presence thread ended.
    if (GWHttpPipe::installed() == this) GWHttpPipe::install(nullptr);
    if (mThreadHandle.joinable()) mThreadHandle.join();
    setPresenceQueue({});
    log("Service deallocated");
}

void GWPresenceService::shutdownService() {
    if (GWPresenceService* service = sharedInstance()) {
        service->disconnect();
        // The thread ends as soon as its loop wakes; it waits for nothing on this thread.
        if (service->mThreadHandle.joinable()) service->mThreadHandle.join();
        if (GWHttpPipe::installed() == service) GWHttpPipe::install(nullptr);
        RunLoop::main().cancelPerforms(service);
    }
    GWSharedService<GWPresenceService>::shutdownService();
}

void GWPresenceService::populateKnownResources(GWResourceNameMap* map) {
    map->addResource("user", "GWUser");
    map->addResource("post", "GWForumPost");
    map->addResource("presence_queue", "GWPresenceQueue");
}

std::string GWPresenceService::presenceQueue() const {
    std::lock_guard lock(mStateMutex);
    return mPresenceQueue;
}

void GWPresenceService::setPresenceQueue(std::string queue) {
    std::lock_guard lock(mStateMutex);
    mPresenceQueue = std::move(queue);
}

Ref<GWPresenceService::PresenceThread> GWPresenceService::presenceThread() const {
    std::lock_guard lock(mStateMutex);
    return mPresenceThread;
}

void GWPresenceService::setPresenceThread(Ref<PresenceThread> thread) {
    std::lock_guard lock(mStateMutex);
    mPresenceThread = std::move(thread);
}

Ref<GWStompClient> GWPresenceService::stompClient() const {
    std::lock_guard lock(mStateMutex);
    return mStompClient;
}

void GWPresenceService::setStompClient(Ref<GWStompClient> client) {
    std::lock_guard lock(mStateMutex);
    mStompClient = std::move(client);
}

std::map<std::string, GWPresenceService::PipedRequest> GWPresenceService::httpRequests() const {
    std::lock_guard lock(mRequestsMutex);
    return mHttpRequests;
}

void GWPresenceService::setHttpRequests(std::map<std::string, PipedRequest> requests) {
    std::lock_guard lock(mRequestsMutex);
    mHttpRequests = std::move(requests);
}

bool GWPresenceService::hasPresenceThread() const { return presenceThread() != nullptr; }

size_t GWPresenceService::pendingHttpRequestCount() const {
    std::lock_guard lock(mRequestsMutex);
    return mHttpRequests.size();
}

bool GWPresenceService::isHttpPipeEnabled() const { return mPresenceActive && mPipeHttpOverPresence && mHttpPipeAvailable; }

// Connecting (main thread) ------------------------------------------------------------------------------

void GWPresenceService::connect() {
    mHttpPipeAvailable = false;
    GWPresenceHost& host = GWPresenceHost::current();
    if (mPresenceActive || !host.isAuthenticated()) return;
    if (mRetriesAttempted >= kMaxConnectAttempts) {
        log("Failed connecting too many times, bailing out...");
        return;
    }
    ++mRetriesAttempted;
    log("Connection attempt number " + std::to_string(mRetriesAttempted));
    ConnectionInputs inputs{host.presenceHost(), host.presencePort(), host.localUserId(), host.accessToken(),
                            host.presenceTls(), presenceQueue()};
    if (inputs.queue.empty()) {
        log("Requesting new presence queue");
        requestPresenceQueue();
        return;
    }
    if (Ref<PresenceThread> running = presenceThread()) {
        if (running->cancelled) {
            log("Attempting to connect while disconnecting. Retrying in 5 seconds...");
            connectLater(kWindDownRetryDelay);
        }
        return;
    }
    log("Spawning presence thread...");
    mPresenceActive = true;
    auto thread = make<PresenceThread>();
    setPresenceThread(thread);
    Ref<GWPresenceService> keep(this);
    // The previous thread has done its work (it is no longer recorded): collect it.
    if (mThreadHandle.joinable()) mThreadHandle.join();
    mThreadHandle = std::thread([keep, thread, inputs = std::move(inputs)]() mutable {
        keep->presenceMain(thread, std::move(inputs));
        // The service may be held by nobody else now: its end is handed to the main thread.
        keep.reset();
    });
}

void GWPresenceService::connectLater(double delay) {
    Ref<GWPresenceService> keep(this);
    RunLoop::main().performAfterDelay(delay, [keep] { keep->connect(); }, this);
}

void GWPresenceService::disconnect() {
    if (!mPresenceActive) return;
    log("Disconnecting...");
    mPresenceActive = false;
    if (Ref<PresenceThread> thread = presenceThread()) {
        thread->cancelled = true;
        Ref<GWPresenceService> keep(this);
        thread->post([keep] { keep->_pingThread(); });
    }
}

void GWPresenceService::_pingThread() {
    // The presence thread's loop runs until it is stopped (not until its next event): stopping it is
    // what wakes it to see the cancellation.
    RunLoop::current().stop();
}

void GWPresenceService::reconnect() {
    if (!mPresenceActive) return;
    disconnect();
    connectLater(kRetryDelay);
}

void GWPresenceService::requestPresenceQueue() {
    postAction("presence/queue.xml", nullptr, GWDelegate(this, &GWPresenceService::_onQueueLoaded),
               GWDelegate(this, &GWPresenceService::_onQueueFailed), 3, nullptr);
}

void GWPresenceService::_onQueueLoaded(Object* result) {
    auto* series = dynamic_cast<GWPaginatedSeries*>(result);
    if (series && series->count() == 1) {
        if (auto* queue = dynamic_cast<GWPresenceQueue*>(series->objectAtIndex(0).get())) setPresenceQueue(queue->name());
    }
    log("Received presence queue, retrying connection");
    connect();
}

void GWPresenceService::_onQueueFailed(Object*) {
    log("Failed to load presence queue, retrying in 15 seconds");
    connectLater(kRetryDelay);
}

// The presence thread ------------------------------------------------------------------------------------

void GWPresenceService::presenceMain(Ref<PresenceThread> thread, ConnectionInputs inputs) {
    log("Presence thread started");
    RunLoop& loop = RunLoop::current();
    thread->attach(&loop);
    // Without a host the client cannot start its connection (logged): the thread then waits, with
    // nothing to wake it, until disconnect.
    setStompClient(make<GWStompClient>(inputs.host, inputs.port, inputs.login, inputs.passcode, this, true, inputs.tls));
    // Subscribing needs the queue as it was when the thread started.
    mSubscribedQueue = inputs.queue;
    while (mPresenceActive && !thread->cancelled) loop.run();

    log("Disconnecting stomp client");
    Ref<GWStompClient> client = stompClient();
    setStompClient(nullptr);
    client->setDelegate(nullptr);
    client->disconnect();
    client.reset();
    mHttpPipeAvailable = false;
    loop.runUntilIdle();
    thread->attach(nullptr);

    // Whatever was still waiting for a reply will not get one over this connection.
    Ref<GWPresenceService> keep(this);
    performOnMain([keep, thread] {
        {
            std::lock_guard lock(keep->mStateMutex);
            if (keep->mPresenceThread == thread) keep->mPresenceThread.reset();
        }
        keep->failPipedRequests("the presence connection has closed");
    });
    log("Presence thread is shutting down");
}

void GWPresenceService::stompClientDidConnect(GWStompClient& client) {
    log("Stomp client connected");
    // Client acknowledgement: every message is acknowledged once handled (a broker refuses ACKs on an
    // automatically acknowledged subscription and closes the connection).
    client.subscribeToDestination(mSubscribedQueue, GWStompHeaders{{"auto-delete", "true"}, {"exclusive", "true"}, {"ack", "client"}});
    mHttpPipeAvailable = true;
}

void GWPresenceService::stompClientDidDisconnect(GWStompClient&) {
    mHttpPipeAvailable = false;
    Ref<GWPresenceService> keep(this);
    performOnMain([keep] { keep->failPipedRequests("the presence connection has closed"); });
    if (!mPresenceActive) return;
    log("Stomp client disconnected prematurely, reconnecting...");
    performOnMain([keep] { keep->reconnect(); });
}

void GWPresenceService::serverDidSendError(GWStompClient&, const std::string*, const std::string&) {
    log("Stomp client errored, disconnecting");
    Ref<GWPresenceService> keep(this);
    performOnMain([keep] { keep->disconnect(); });
}

void GWPresenceService::stompClientMessageReceived(GWStompClient& client, const std::string& body, const GWStompHeaders& headers) {
    Ref<GWPresenceService> keep(this);
    std::string content = frameContent(body);
    if (const std::string* key = headers.get("X-HTTP-REQUEST")) {
        PipedRequest entry;
        if (takePipedRequest(*key, &entry)) {
            const std::string* statusText = headers.get("X-HTTP-STATUS");
            const int status = statusText ? GWResourceFieldCodec<int32_t>::fromText(*statusText) : 0;
            // The reply reaches its delegate on the main thread, where the delegate lives (called from
            // here it would race with the main thread's use of it).
            performOnMain([entry = std::move(entry), status, content = std::move(content)] {
                auto response = make<GWPresenceHTTPResponse>(status);
                URLConnection& connection = *entry.connection;
                entry.delegate->connectionDidReceiveResponse(connection, response);
                entry.delegate->connectionDidReceiveData(connection, reinterpret_cast<const uint8_t*>(content.data()), content.size());
                entry.delegate->connectionDidFinishLoading(connection);
                entry.connection->cancel();
            });
        }
    } else {
        performOnMain([keep, content = std::move(content)] { keep->discoverResources(content); });
    }
    if (const std::string* messageId = headers.get("message-id")) client.ack(*messageId);
}

// Discovery (main thread) -----------------------------------------------------------------------------------

void GWPresenceService::discoverResources(const std::string& xml) {
    Ref<GWXmlDocument> document = GWXmlDocument::xmlDocumentWithString(xml);
    Ref<GWPaginatedSeries> series = GWResource::resourcesFromXml(document.get(), getKnownResources());
    if (!series) return;
    for (const Ref<Object>& object : series->objects())
        if (auto* resource = dynamic_cast<GWResource*>(object.get())) discoverResource(*resource);
}

void GWPresenceService::discoverResource(GWResource& resource) {
    Notification discovery(resource.getResourceDiscoveredNotification(), nullptr,
                           Value::dict({{GWPollerNotificationKeyForResources, Value(1)}}),
                           GWPaginatedSeries::paginatedSeriesFromArray({Ref<Object>(&resource)}));
    if (!discovery.name.empty()) NotificationCenter::defaultCenter().post(discovery);

    Ref<GWNotificationData> banner;
    if (auto* post = dynamic_cast<GWPresenceForumPost*>(&resource)) {
        if (!GWPresenceHost::current().showForumPostInDashboard(resource))
            banner = GWNotificationData::dataWithText("New message from " + post->presenceAuthorName(), 8, 8);
    } else if (auto* player = dynamic_cast<GWPresencePlayer*>(&resource)) {
        // Every pushed player, online or not, is passed on as the SDK's friend-presence notification:
        // nothing else posts it, and the friends and who's-playing pages reload on it, so without it
        // an open list would go on showing a friend's old online state.
        GWPresenceHost::current().playerPresenceChanged(resource);
        if (player->presenceIsOnline()) banner = GWNotificationData::dataWithText(player->presenceName() + " is online", 8, 6);
    }
    if (banner) GWNotification::sharedInstance().showBackgroundNotice(banner.get(), GWNotificationStatusSuccess);
}

// The HTTP pipe ------------------------------------------------------------------------------------------------

void GWPresenceService::wrapUrlConnection(const Ref<URLConnection>& connection, const URLRequest& request, URLConnectionDelegate* delegate) {
    std::string key = Device::makeUUID();
    {
        std::lock_guard lock(mRequestsMutex);
        mHttpRequests[key] = PipedRequest{connection, request, delegate};
    }
    Ref<GWPresenceService> keep(this);
    Ref<PresenceThread> thread = presenceThread();
    if (!thread || !thread->post([keep, key] { keep->sendPipedRequest(key); })) {
        PipedRequest entry;
        if (takePipedRequest(key, &entry)) failPipedRequest(std::move(entry), "the presence connection has closed");
    }
}

bool GWPresenceService::takePipedRequest(const std::string& key, PipedRequest* entry) {
    std::lock_guard lock(mRequestsMutex);
    auto it = mHttpRequests.find(key);
    if (it == mHttpRequests.end()) return false;
    *entry = std::move(it->second);
    mHttpRequests.erase(it);
    return true;
}

void GWPresenceService::sendPipedRequest(const std::string& key) {
    URLRequest request;
    {
        std::lock_guard lock(mRequestsMutex);
        auto it = mHttpRequests.find(key);
        if (it == mHttpRequests.end()) return;
        request = it->second.request;
    }
    if (request.headers.value("Content-Type")) {
        // Typed bodies (uploads) travel over ordinary HTTP, started where their delegate lives: the
        // SDK's request delegates are main-thread objects, and a connection run on this thread would
        // call them while the main thread uses them.
        PipedRequest entry;
        if (takePipedRequest(key, &entry)) performOnMain([connection = entry.connection] { connection->start(); });
        return;
    }
    std::optional<URL> url = URL::parse(request.url);
    Ref<GWStompClient> client = stompClient();
    bool sent = client && url &&
                client->pipeHttpRequest(key, request.method, "application/x-www-form-urlencoded", absoluteNormalizedString(*url),
                                        presencePipeBodyText(request.body));
    if (!sent) {
        PipedRequest entry;
        if (takePipedRequest(key, &entry)) failPipedRequest(std::move(entry), "the request cannot travel through the presence connection");
    }
}

void GWPresenceService::failPipedRequests(const std::string& reason) {
    std::map<std::string, PipedRequest> pending;
    {
        std::lock_guard lock(mRequestsMutex);
        pending.swap(mHttpRequests);
    }
    for (auto& [key, entry] : pending) failPipedRequest(std::move(entry), reason);
}

void GWPresenceService::failPipedRequest(PipedRequest entry, const std::string& reason) {
    performOnMain([entry = std::move(entry), reason] {
        entry.delegate->connectionDidFail(*entry.connection, URLError{URLError::CannotConnect, reason});
        entry.connection->cancel();
    });
}

}  // namespace gw
