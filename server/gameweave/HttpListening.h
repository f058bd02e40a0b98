#pragma once
// Starting a loopback server's accept loop: shared by the servers of this folder and their siblings.

#include <string>
#include <thread>

namespace gw::server {

class GuardedHttpServer;

// Binds `http` to `host`:`port` (0: any free port), runs its accept loop on `thread` and returns once
// the loop runs (a stop() sent before would be lost), with the backlog widened; answers the port. Throws ServerError
// (GameweaveServer.h) when the port cannot be bound. `http` must outlive the thread: stop it and join
// `thread` before it goes.
int listenInBackground(GuardedHttpServer& http, const std::string& host, int port, std::thread& thread);

}  // namespace gw::server
