/*
 * Groups request handles by module name in one process-wide registry, which holds a reference to
 * each. Handles enter through addHandle or registered, and leave when their request completes or
 * when their module is dropped. Nothing here locks the registry.
 */
#include "sdk/core/requests/GWRequestHandlesForModule.h"

#include "sdk/kernel/GWRequestCompletion.h"

#include <algorithm>
#include <memory>
#include <utility>

namespace gw {

namespace {

using Registry = std::vector<Ref<GWRequestHandlesForModule>>;

// Made on the first registered handle and released when a drop leaves it empty.
std::unique_ptr<Registry> sRequests;

}  // namespace

GWRequestHandlesForModule::GWRequestHandlesForModule(std::string module) : mModule(std::move(module)) {
    mHandles.reserve(8);
}

void GWRequestHandlesForModule::addHandle(GWRequestHandle* handle, const std::string& module) {
    // Null is ignored, so registered() can wrap a call that may have been refused and simply
    // returns the null.
    if (handle == nullptr) return;
    if (!sRequests) {
        sRequests = std::make_unique<Registry>();
        sRequests->reserve(64);
    }
    for (const auto& entry : *sRequests) {
        if (entry->module() == module) {
            entry->handles().push_back(Ref<GWRequestHandle>(handle));
            return;
        }
    }
    // Reached only when no entry bears this name, which keeps names unique and lets the lookups
    // stop at their first match.
    auto entry = make<GWRequestHandlesForModule>(module);
    entry->handles().push_back(Ref<GWRequestHandle>(handle));
    sRequests->push_back(std::move(entry));
}

Ref<GWRequestHandle> GWRequestHandlesForModule::registered(Ref<GWRequestHandle> handle, const std::string& module) {
    addHandle(handle.get(), module);
    return handle;
}

void GWRequestHandlesForModule::installCompletionHook() {
    GWRequestCompletion::setHook([](Object* request) { completeRequest(request); });
}

void GWRequestHandlesForModule::completeRequest(const void* request) {
    // Runs before the registry check because it also ends handles that were never registered or
    // whose module was dropped.
    GWRequestHandle::requestEnded(request);
    if (!sRequests) return;
    // The last reference to a handle may go here; handles hold nothing that reaches back.
    for (const auto& entry : *sRequests) {
        auto& handles = entry->handles();
        // Removes every handle on the request, in each module. An entry left without handles
        // stays, so modules() still lists its name.
        std::erase_if(handles, [request](const Ref<GWRequestHandle>& h) { return h->request() == request; });
    }
}

// Drops the module's entry and its references without running any canceller; a handle that a
// caller still holds stays usable.
void GWRequestHandlesForModule::cancelAllRequestsForModule(const std::string& module) {
    if (!sRequests) return;
    auto it = std::find_if(sRequests->begin(), sRequests->end(),
                           [&module](const auto& entry) { return entry->module() == module; });
    if (it != sRequests->end()) sRequests->erase(it);
    if (sRequests->empty()) sRequests.reset();
}

bool GWRequestHandlesForModule::registryExists() { return sRequests != nullptr; }

std::vector<std::string> GWRequestHandlesForModule::modules() {
    std::vector<std::string> names;
    if (sRequests) {
        for (const auto& entry : *sRequests) names.push_back(entry->module());
    }
    return names;
}

std::vector<Ref<GWRequestHandle>> GWRequestHandlesForModule::handlesForModule(const std::string& module) {
    if (sRequests) {
        for (const auto& entry : *sRequests) {
            // Returns a copy, so later completions do not shorten the caller's list.
            if (entry->module() == module) return entry->handles();
        }
    }
    return {};
}

}  // namespace gw
