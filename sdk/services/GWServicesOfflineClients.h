#pragma once
// The offline store's view of the services that keep tables in it: it forwards each call of
// GWOfflineStoreClients to the owning service. The facade gives the store one instance when it binds
// the services; tests that start the store without the facade use it the same way.

#include "sdk/services/GWOfflineStoreClients.h"

namespace gw {

class GWServicesOfflineClients : public GWOfflineStoreClients {
public:
    // The process's instance.
    static GWServicesOfflineClients& shared();

    // The high-score table, then the users table (keeping what exists).
    void setupOfflineTables() override;
    // The logged-in player's row of the users table.
    void createLocalUser(const std::string& userId, const std::string& userName,
                         const std::string& profilePictureUrl) override;
};

}  // namespace gw
