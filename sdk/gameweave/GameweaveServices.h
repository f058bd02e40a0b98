#pragma once
// The services the SDK has, bound to their places in the start-up and shutdown orders
// (GWServiceRegistry), and the resources they want from the poller. A new service adds its binding
// and, when it polls, its registration here.

namespace gw {

class GWPoller;

// Binds every built service to the registry and gives the offline store the facade's database. Safe
// to call more than once.
void bindGameweaveServices();

// Registers the polled resources of the high-score service, then of the chat-message service.
void registerPolledResources(GWPoller* poller);

}  // namespace gw
