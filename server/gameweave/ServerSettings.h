#pragma once
// Values of the service that the bootstrap reply hands out (polling periods, the game's id and icon,
// the presence queue, feature flags), by name, stored in the database so that a person can change
// them in a running server's file and a test can set them. A name never set reads as its default.
// Thread-safe through the database.

#include <cstdint>
#include <string>

#include "server/gameweave/ServerDatabase.h"

namespace gw::server {

class ServerSettings {
public:
    // Names and their defaults.
    static constexpr const char* kMinimumVersion = "minimum_gameweave_version_supported";         // "0"
    static constexpr const char* kPollingFrequencyDefault = "polling_frequency_default";          // "30"
    static constexpr const char* kPollingFrequencyInChat = "polling_frequency_in_chat";           // "3"
    static constexpr const char* kClientApplicationId = "client_application_id";                  // "1"
    static constexpr const char* kClientApplicationName = "client_application_name";              // "Brainloaf"
    static constexpr const char* kClientApplicationIconUrl = "client_application_icon_url";       // ""
    static constexpr const char* kSuggestionsForumId = "topic_app_suggestions_id";                // ""
    static constexpr const char* kInitialDashboardScreen = "initial_dashboard_screen";            // ""
    static constexpr const char* kInitialDashboardModalUrl = "initial_dashboard_modal_content_url";  // ""
    static constexpr const char* kInitializePresence = "initialize_presence_service";             // "false"
    static constexpr const char* kPipeHttpOverPresence = "pipe_http_over_presence_service";       // "false"
    static constexpr const char* kPresenceQueuePrefix = "presence_queue_prefix";                  // "/queue/user."
    static constexpr const char* kAccessTokenLifetime = "access_token_lifetime";                  // "0" (seconds; never expires)
    static constexpr const char* kAutoAuthorizeRequestTokens = "auto_authorize_request_tokens";   // "true"
    static constexpr const char* kPlazaUrl = "plaza_url";          // "" (Plaza's session call, for the session proxy)
    static constexpr const char* kPlazaApiKey = "plaza_api_key";   // "" (the game's application key at Plaza)

    // `database` must outlive the settings.
    explicit ServerSettings(ServerDatabase& database) : mDatabase(database) {}

    // The stored value of `name`, else its default ("" for a name without one).
    std::string get(const std::string& name) const;
    // get() as a whole number; 0 when it is not one.
    int64_t integer(const std::string& name) const;
    // get() as a boolean ("true", "1" or "yes").
    bool boolean(const std::string& name) const;
    void set(const std::string& name, const std::string& value);

    static std::string defaultValue(const std::string& name);

private:
    ServerDatabase& mDatabase;
};

}  // namespace gw::server
