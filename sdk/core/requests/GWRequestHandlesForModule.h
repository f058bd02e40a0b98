#pragma once
// The registry of live request handles, one entry per module (the public class that issued them, by
// its class name: "GWInvite", "GWCloudStorage"). A class drops all of its handles when its delegate
// goes away; the request layers forget a handle when its request ends.
//
// The registry retains the handles it lists. It exists from the first registered handle until a drop
// leaves it without entries. A module's entry, once made, stays (possibly empty) until its handles are
// dropped. Nothing here cancels a request. Main thread only, no lock.

#include <string>
#include <vector>

#include "platform/foundation/Object.h"
#include "sdk/core/requests/GWRequestHandle.h"

namespace gw {

class GWRequestHandlesForModule : public Object {
public:
    // Registers `handle` (retained) under `module`, after the module's earlier handles. A null handle
    // is ignored and does not even create the registry.
    static void addHandle(GWRequestHandle* handle, const std::string& module);
    // The same, answering `handle`: the form an issuing class returns its handles in.
    static Ref<GWRequestHandle> registered(Ref<GWRequestHandle> handle, const std::string& module);
    // Removes, from every module, each handle whose request is `request` (pointer identity), and ends
    // every live handle naming it (also those only callers keep). Any object, or null, may be given;
    // nothing happens when no handle names it.
    static void completeRequest(const void* request);
    // Has the request layers (GWRequestCompletion) report each finished, failed or cancelled request
    // here. The SDK installs it once at start-up.
    static void installCompletionHook();
    // Removes the module's entry with all its handles, without cancelling their requests: those go on
    // and report to their class, which then finds no delegate. Releases the registry when it is left
    // without entries.
    static void cancelAllRequestsForModule(const std::string& module);

    // Inspection. Whether the registry exists; the modules with an entry, in the order of their first
    // handle; the handles of one module (empty when it has no entry).
    static bool registryExists();
    static std::vector<std::string> modules();
    static std::vector<Ref<GWRequestHandle>> handlesForModule(const std::string& module);

    explicit GWRequestHandlesForModule(std::string module);
    const std::string& module() const { return mModule; }
    std::vector<Ref<GWRequestHandle>>& handles() { return mHandles; }

    std::string className() const override { return "GWRequestHandlesForModule"; }

private:
    std::string mModule;                        // the issuing class's name
    std::vector<Ref<GWRequestHandle>> mHandles; // the live handles, retained
};

}  // namespace gw
