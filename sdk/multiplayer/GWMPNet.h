#pragma once
// The transport to the multiplayer server: carries the encoded requests as binary POSTs and hands the
// raw reply bytes to a plain function callback. The server's address is learnt first from a master
// URL (one GET whose body is the server URL); requests made before that wait for it.
//
// One process-wide instance, from createWithMasterURL to destroy (the multiplayer service's start and
// end). Main run loop only; no threads, no locks.
//
// The callback contract: callback(bytes, length) with the whole reply of a status-200 answer;
// callback(nullptr, 0) when the request reached the server and failed (another status, a failed or
// timed-out connection, a reply over kGWMPMaxReplySize). A failure callback that answers 1 asks for
// the request to be sent again; any other answer lets it go. The bytes are valid during the call only.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/foundation/Object.h"

namespace gw {

class GWMPNetRequest;
class GWMPNetMasterURLLoader;

// Why the transport gave up, as the service passes it on to its delegate.
enum GWMPNetFailureReason : unsigned {
    kGWMPNetFailureMasterURL = 0,    // the master URL could not be loaded in three attempts
    kGWMPNetFailureRequest = 1,      // a request could not be sent in three attempts
    kGWMPNetFailureNoServerURL = 2,  // the master URL's reply does not name a server
};

class GWMPNet {
public:
    using Callback = int (*)(const uint8_t* bytes, size_t length);
    // Told of every reason above; the service installs its own network-failure signal here.
    using FailureHandler = std::function<void(unsigned reason)>;
    // The Gameweave client application id sent with the master lookup.
    using ApplicationIdSource = std::function<std::string()>;

    // Seconds and attempts that bound every start, request or lookup.
    static constexpr double kRequestTimeout = 3.0;
    static constexpr double kRetryDelay = 3.0;
    static constexpr int kMaxStarts = 3;
    // The longest master reply read; a server URL is far shorter.
    static constexpr size_t kMaxMasterReplySize = 4096;

    // Creates the instance for `masterUrl` (destroying any earlier one first).
    static void createWithMasterURL(std::string masterUrl);
    // Copies `bytes[0, size)` (the caller's buffer may be reused at once) into a new request and sends
    // it, or keeps it until the server address is known and starts the lookup when none is running.
    // Answers false, sending nothing, when there is no instance or no callback.
    static bool requestWithBytes(const uint8_t* bytes, size_t size, Callback callback);
    // Drops the waiting requests with `callback`; the ones in flight with it never call back on
    // success (a failure still calls back with no bytes).
    static void cancelRequestsForCallback(Callback callback);
    // Stops every connection, lookup and retry and releases the instance: no callback runs after it.
    static void destroy();
    // The instance, or null outside createWithMasterURL .. destroy.
    static GWMPNet* instance();

    // Hooks to the core and the service; an empty function removes one. Kept across instances.
    static void setFailureHandler(FailureHandler handler);
    static void setApplicationIdSource(ApplicationIdSource source);

    const std::string& masterUrl() const { return mMasterUrl; }
    // The server URL once the master named one; empty before.
    const std::string& serverUrl() const { return mServerUrl; }
    size_t pendingCount() const { return mPendingRequests.size(); }
    size_t activeCount() const { return mActiveRequests.size(); }

    // Removes `request` from both sets (called by the request when it is done).
    void removeRequest(GWMPNetRequest* request);

    // Internal, for the request and the loader.
    static void signalFailure(unsigned reason);
    static std::string clientApplicationId();
    void masterLoaderDidFindServer(GWMPNetMasterURLLoader* loader, std::string serverUrl);
    void masterLoaderDidEnd(GWMPNetMasterURLLoader* loader);

    ~GWMPNet();
    GWMPNet(const GWMPNet&) = delete;
    GWMPNet& operator=(const GWMPNet&) = delete;

private:
    explicit GWMPNet(std::string masterUrl);
    void shutdown();

    std::vector<Ref<GWMPNetRequest>> mPendingRequests;  // waiting for the server address
    std::vector<Ref<GWMPNetRequest>> mActiveRequests;   // sent, or being sent, to the server
    Ref<GWMPNetMasterURLLoader> mLoader;                // the lookup in progress; null when none
    std::string mMasterUrl;
    std::string mServerUrl;
};

}  // namespace gw
