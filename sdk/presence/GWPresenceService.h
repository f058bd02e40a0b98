#pragma once
// The realtime channel to the presence server while a player is logged in and the game is in the
// foreground. It asks the REST server for the player's queue ("presence/queue.xml"), runs a STOMP
// client on a thread of its own, subscribes to the queue, and turns what the server pushes (players
// coming online, forum posts and private messages) into discovery notifications and banners on the
// main thread. It is also the SDK's HTTP pipe: while it is subscribed and the server allows it,
// signed requests travel over the STOMP connection instead of their own HTTP connections.
//
// Threads: connect, disconnect, the reconnect timers, discovery and pipe hand-offs run on the main
// thread; the STOMP client, its socket and the pipe's sending run on the presence thread, driven by
// that thread's run loop. Hand-offs are posts that do not wait. The piped-request table is shared and
// locked; the flags are atomics.
//
// Retries: a lost connection or a failed queue request connects again 15 s later, a connect while the
// old thread winds down 5 s later. At most 32 attempts are made in the service's life. An ERROR frame
// ends presence until the next connect from a caller. With a host that names no presence server the
// thread's client cannot start (logged) and the thread waits for disconnect. The service reports no
// errors to callers.
//
// Piped requests: each gets exactly one ending on the main thread: its reply (response, data, finish)
// or, when the connection closes or the request cannot be sent, connectionDidFail. Ending them so
// mends a hang: a request whose reply can no longer come would otherwise keep its caller waiting
// for ever, its failure never reported. A request with a "Content-Type" header is not piped but
// started as an ordinary connection.

#include <atomic>
#include <cstdint>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/foundation/Object.h"
#include "platform/http/URLConnection.h"
#include "platform/http/URLRequest.h"
#include "sdk/core/requests/GWService.h"
#include "sdk/kernel/GWHttpPipe.h"
#include "sdk/presence/GWStompClient.h"
#include "sdk/presence/GWStompClientDelegate.h"

namespace gw {

class GWResource;

// The status of a piped reply: the server's status, and nothing else of a response.
class GWPresenceHTTPResponse : public HTTPURLResponse {
public:
    explicit GWPresenceHTTPResponse(int secretSauceStatusCode) : HTTPURLResponse({}, secretSauceStatusCode, {}) {}
    int secretSauceStatusCode() const { return statusCode(); }
};

class GWPresenceService final : public GWSharedService<GWPresenceService>, public GWStompClientDelegate, public GWHttpPipe {
public:
    static constexpr int kMaxConnectAttempts = 32;
    static constexpr double kRetryDelay = 15.0;
    static constexpr double kWindDownRetryDelay = 5.0;

    // Installs the service as the SDK's HTTP pipe.
    GWPresenceService();
    // Uninstalls the pipe and clears the queue name; logs "Service deallocated".
    ~GWPresenceService() override;

    // Disconnects, waits for the presence thread to end, uninstalls the pipe and releases the shared
    // instance.
    static void shutdownService();

    // Main thread.
    void connect();
    void disconnect();
    bool isActive() const { return mPresenceActive; }

    std::string presenceQueue() const;
    void setPresenceQueue(std::string queue);
    bool pipeHttpOverPresence() const { return mPipeHttpOverPresence; }
    void setPipeHttpOverPresence(bool pipe) { mPipeHttpOverPresence = pipe; }
    bool httpPipeAvailable() const { return mHttpPipeAvailable; }
    void setHttpPipeAvailable(bool available) { mHttpPipeAvailable = available; }
    int retriesAttempted() const { return mRetriesAttempted; }

    // The presence thread as the main thread sees it (cancelled when it should end; posting to it
    // stays safe once it has gone); null when there is none.
    class PresenceThread;
    Ref<PresenceThread> presenceThread() const;
    void setPresenceThread(Ref<PresenceThread> thread);
    // Whether a presence thread exists (running, or winding down after disconnect).
    bool hasPresenceThread() const;
    // The STOMP client while the presence thread runs, else null. Used on the presence thread.
    Ref<GWStompClient> stompClient() const;
    void setStompClient(Ref<GWStompClient> client);
    // One piped request waiting for its reply: the connection (retained, never started by the pipe;
    // it keeps the delegate's owner), its request and its delegate.
    struct PipedRequest {
        Ref<URLConnection> connection;
        URLRequest request;
        URLConnectionDelegate* delegate = nullptr;
    };
    // The piped requests waiting for their reply, by request key (a copy, taken under the lock), and
    // replacing them.
    std::map<std::string, PipedRequest> httpRequests() const;
    void setHttpRequests(std::map<std::string, PipedRequest> requests);
    // Piped requests waiting for their reply.
    size_t pendingHttpRequestCount() const;
    // Wakes the presence thread's loop (posted to it by disconnect) so that it sees the cancellation.
    void _pingThread();

    // GWHttpPipe: active, allowed by the server and subscribed.
    bool isHttpPipeEnabled() const override;
    void wrapUrlConnection(const Ref<URLConnection>& connection, const URLRequest& request, URLConnectionDelegate* delegate) override;

    void populateKnownResources(GWResourceNameMap* map) override;

    // GWStompClientDelegate (presence thread).
    void stompClientDidConnect(GWStompClient& client) override;
    void stompClientDidDisconnect(GWStompClient& client) override;
    void stompClientMessageReceived(GWStompClient& client, const std::string& body, const GWStompHeaders& headers) override;
    void serverDidSendReceipt(GWStompClient&, const std::string*) override {}
    void serverDidSendError(GWStompClient& client, const std::string* message, const std::string& detail) override;

    // Queue request replies (reached through the action's delegates).
    void _onQueueLoaded(Object* series);
    void _onQueueFailed(Object* loader);

private:
    struct ConnectionInputs {
        std::string host;
        uint16_t port = 0;
        std::string login;
        std::string passcode;
        TlsSettings tls;
        std::string queue;
    };

    void requestPresenceQueue();
    void presenceMain(Ref<PresenceThread> thread, ConnectionInputs inputs);
    void reconnect();
    void connectLater(double delay);
    void discoverResources(const std::string& xml);
    void discoverResource(GWResource& resource);
    void sendPipedRequest(const std::string& key);
    bool takePipedRequest(const std::string& key, PipedRequest* entry);
    // Ends every piped request still waiting with a failure (main thread).
    void failPipedRequests(const std::string& reason);
    static void failPipedRequest(PipedRequest entry, const std::string& reason);

    mutable std::mutex mStateMutex;  // guards mPresenceQueue, mPresenceThread and mStompClient
    std::string mPresenceQueue;
    Ref<PresenceThread> mPresenceThread;
    std::thread mThreadHandle;  // the last presence thread started; main thread only
    std::atomic<bool> mPipeHttpOverPresence{false};
    std::atomic<bool> mHttpPipeAvailable{false};
    int mRetriesAttempted = 0;  // main thread
    std::atomic<bool> mPresenceActive{false};
    mutable std::mutex mRequestsMutex;
    std::map<std::string, PipedRequest> mHttpRequests;  // by request key
    Ref<GWStompClient> mStompClient;                     // set and used on the presence thread
    std::string mSubscribedQueue;                        // presence thread only
};

}  // namespace gw
