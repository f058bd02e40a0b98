#pragma once
// The base of every server service. A service turns one call of its own interface into one action
// on the server (a path relative to "server-url", form parameters written by a serializer, an HTTP
// method, a success and a failure GWDelegate, a request type and an optional notice), hands it to the
// provider and, when the reply arrives, reads the XML body into resources gathered in a
// GWPaginatedSeries before the caller's success delegate sees it. It also holds the table of XML
// element names the service understands.
//
// A concrete service derives from GWSharedService<Self> (below) for its singleton, and overrides
// populateKnownResources to fill its name map. Main thread only; a service keeps no per-request
// state (each action's state lives in its delegates, which keep the service alive meanwhile).
//
// Replies: a body that is not one well-formed XML document (garbage, cut short) fails the action: the
// caller's failure delegate runs and the reason is logged. (Read as the objects it happens to hold, a
// reply cut short would reach the success delegate as a short or empty series: a failure reported as
// success, and a list shown with entries missing as if it were whole.) An empty body is an empty
// series.
// Unknown elements are skipped. Every field takes the value its text gives as the platform reads it
// (GWResourceFieldCodec), except a date field whose text is no date: it receives no date (logged),
// and the rest of the reply is delivered.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/foundation/Object.h"
#include "sdk/core/GWResourceNameMap.h"
#include "sdk/core/requests/GWRequestHandle.h"
#include "sdk/kernel/GWCallbackable.h"
#include "sdk/kernel/GWDelegate.h"
#include "sdk/kernel/GWHttpNestedQueryStringWriter.h"
#include "sdk/kernel/GWPointer.h"

namespace gw {

class GWNotificationData;
class GWPaginatedSeries;
class GWPoller;
class OAuthAPIRequestLoader;

class GWService : public Object, public GWCallbackable {
public:
    using Parameters = GWPointer<GWHttpNestedQueryStringWriter>;
    // A new, empty set of parameters.
    static Parameters newParameters();

    GWService();
    ~GWService() override;

    // Fills the name map through populateKnownResources. Called once, right after construction (the
    // subclass's override is not reachable from the constructor); GWSharedService does it.
    void init();

    // Actions. `path` is relative to the "server-url" setting; `parameters` may be null: no parameter
    // list for GET and POST, an empty one for PUT and DELETE. `onSuccess` receives a GWPaginatedSeries,
    // `onFailure` nothing, on the main thread. `requestType` 0-3 (GWActionRequest), `notice` may be
    // null. Answers the provider's handle, or null when the provider refuses (the player has not
    // approved the SDK, the SDK is disabled, there is no provider or no server): then neither delegate
    // runs, and the caller tells from the answer. A request that is sent runs exactly one of them,
    // except after a 430 reply: the failure delegate runs, and when the player then gives the
    // credentials asked for, the request is sent again and one of them runs once more.
    Ref<GWRequestHandle> getAction(const std::string& path, const Parameters& parameters, const GWDelegate& onSuccess,
                                   const GWDelegate& onFailure, int32_t requestType, GWNotificationData* notice);
    Ref<GWRequestHandle> postAction(const std::string& path, const Parameters& parameters, const GWDelegate& onSuccess,
                                    const GWDelegate& onFailure, int32_t requestType, GWNotificationData* notice);
    Ref<GWRequestHandle> putAction(const std::string& path, const Parameters& parameters, const GWDelegate& onSuccess,
                                   const GWDelegate& onFailure, int32_t requestType, GWNotificationData* notice);
    Ref<GWRequestHandle> deleteAction(const std::string& path, const Parameters& parameters, const GWDelegate& onSuccess,
                                      const GWDelegate& onFailure, int32_t requestType, GWNotificationData* notice);
    // Any method; with `requiringAuthentication` false the request goes out without a logged-in
    // player (the bootstrap, the look-up of this device's users).
    Ref<GWRequestHandle> _performAction(const std::string& path, const Parameters& parameters, const std::string& httpMethod,
                                        const GWDelegate& onSuccess, const GWDelegate& onFailure, int32_t requestType,
                                        GWNotificationData* notice, bool requiringAuthentication = true);

    // The name map (never null).
    GWResourceNameMap* getKnownResources() const { return mKnownResources.get(); }

    // Overridables ----------------------------------------------------------------------------------------
    // Adds one (element name, class) pair per resource class the service receives. The base reports
    // "Controller '%s' forgot to override '%s'" and leaves the map empty.
    virtual void populateKnownResources(GWResourceNameMap* map);
    // Registers the classes the service wants from the SDK's poller; the base registers none, silently.
    virtual void registerPolledResources(GWPoller* poller);
    // The service's default list, and one resource by id. The base reports the missing override and
    // answers null without a request or a delegate call.
    virtual Ref<GWRequestHandle> getIndexOnSuccess(const GWDelegate& onSuccess, const GWDelegate& onFailure);
    virtual Ref<GWRequestHandle> getShowWithId(const std::string& resourceId, const GWDelegate& onSuccess,
                                               const GWDelegate& onFailure);

    // Reads a finished request's reply into a series with `map`; null (logged with `what`) when the
    // body is not one well-formed XML document. The series carries the reply's HTTP status (-1
    // without one). Server notices in the reply are shown while reading.
    static Ref<GWPaginatedSeries> seriesFromReply(OAuthAPIRequestLoader& loader, const GWResourceNameMap* map,
                                                  const std::string& what);


    // Reply handlers (reached only through the delegates an action builds).
    class ActionCallbacks;
    void _onActionSucceeded(Object* loader, ActionCallbacks* callbacks);
    void _onActionFailed(Object* loader, ActionCallbacks* callbacks);

    // Whether the server answered the last action of this service that failed (its failure delegate
    // hears no argument; it may ask here while it runs): false when no reply came, as when the server
    // cannot be reached. (Without it a caller could not tell a server that refused from one that is
    // away: the chat room would put the player out of a room he still holds whenever the network
    // dropped, a plainly wrong result.)
    bool lastFailureWasAnswered() const { return mLastFailureWasAnswered; }

private:
    GWPointer<GWResourceNameMap> mKnownResources;  // owned; filled once by init
    bool mLastFailureWasAnswered = true;
};

// The singleton of a concrete service: GWFooService derives from GWSharedService<GWFooService>. The
// facade calls initializeService at start-up and shutdownService at shutdown.
template <typename Service>
class GWSharedService : public GWService {
public:
    // The instance; null before initializeService and after shutdownService.
    static Service* sharedInstance() { return instance().get(); }
    // Creates the instance when there is none.
    static void initializeService() {
        if (instance()) return;
        instance() = make<Service>();
        instance()->init();
    }
    // Releases the instance; requests under way keep it until they end.
    static void shutdownService() { instance().reset(); }

private:
    static Ref<Service>& instance() {
        static Ref<Service> shared;
        return shared;
    }
};

}  // namespace gw
