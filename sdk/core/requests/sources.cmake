# The request road: provider, action requests, service base, poller (part of gw_core).
target_sources(gw_core PRIVATE
  requests/GWActionRequest.cpp
  requests/GWPoller.cpp
  requests/GWPollerResourceType.cpp
  requests/GWProvider.cpp
  requests/GWReachabilityObserver.cpp
  requests/GWRequestHandle.cpp
  requests/GWRequestHandlesForModule.cpp
  requests/GWService.cpp
)
