#pragma once
// The 28 server services the facade starts and stops, by name, in the two fixed orders: start-up
// (offline store first, invitations last) and shutdown (game discovery first, presence last). Each
// service's place is fixed here; what starts and stops it is bound to the name by the code that builds
// the service (GameweaveServices.cpp lists them), so a new service only adds its binding. A name
// without a binding is skipped at start-up and shutdown.
//
// Main thread only; bind before Gameweave::initializeWithProductKey.

#include <array>
#include <functional>
#include <string>
#include <vector>

namespace gw {

class GWServiceRegistry {
public:
    using Step = std::function<void()>;

    static constexpr size_t kServiceCount = 28;
    // Start-up order.
    static const std::array<const char*, kServiceCount>& initializationOrder();
    // Shutdown order.
    static const std::array<const char*, kServiceCount>& shutdownOrder();

    // Binds `name` (one of the 28; another name is refused: false, logged) to its start and stop.
    // A second binding replaces the first.
    static bool bind(const std::string& name, Step initializeService, Step shutdownService);
    // Removes the binding of `name`, if any.
    static void unbind(const std::string& name);
    // Whether `name` has a binding.
    static bool isBound(const std::string& name);

    // Starts every bound service in start-up order; answers the names started, in order.
    static std::vector<std::string> initializeServices();
    // Stops every bound service in shutdown order; answers the names stopped, in order.
    static std::vector<std::string> shutdownServices();
};

}  // namespace gw
