/*
 * Holds the values of one login reply between its parsing and their distribution. A macro writes
 * the getter, the setter and the private member of each field; getDataMap links the setters to
 * element names, and GWBootstrapService's storeBootstrap reads the getters. A new value from the
 * server therefore needs a field here, an entry in getDataMap, and a line in storeBootstrap if
 * other parts of the SDK are to see it.
 */
#pragma once
// The login reply's record (element "bootstrap"): the player's access token and secret, the player
// and the game's profile, the player's flags and unread counts, polling periods and presence values.
// Every field is read from the reply only: the record is never written back to XML.
//
// Main thread only.

#include <cstdint>
#include <string>

#include "sdk/core/GWResource.h"
#include "sdk/services/GWGameProfilePageInfo.h"
#include "sdk/services/GWUser.h"

namespace gw {


// A field whose setter is not called keeps its initial value: 0, false, an empty string or a null
// Ref. A reader cannot tell that from a sent value: an unread count of 0 may mean none, or that
// the element was absent.
class GWBootstrap : public GWResource {
public:
    // Used both as the record's own name and as the key under which GWBootstrapService registers
    // the class, so the two cannot drift apart.
    static constexpr const char* kResourceName = "bootstrap";

    std::string getResourceName() const override { return kResourceName; }
    // Answers the same map for every record, so a change made to it through one record would reach
    // all of them.
    GWPointer<GWResourceDataMap> getDataMap() const override;
    GWServiceClass getService() const override { return "GWBootstrapService"; }
    std::string className() const override { return "GWBootstrap"; }

// For example, (uint32_t, imsUnreadCount, setImsUnreadCount) yields imsUnreadCount(),
// setImsUnreadCount(value) and a private m_imsUnreadCount that starts at 0. The setter's name is
// an argument because the preprocessor cannot capitalise a letter. The text ends with "public:" so
// that the next field's accessors, and whatever follows the last one, are public. A type with a
// comma outside parentheses, such as a map of two types, would be split into two arguments.
#define GW_BOOTSTRAP_FIELD(Type, name, Setter)          \
    const Type& name() const { return m_##name; }      \
    void Setter(const Type& value) { m_##name = value; } \
                                                        \
private:                                                \
    Type m_##name{};                                    \
                                                        \
public:
    // Each field down to the share-location flag has its entry in getDataMap. The getters return
    // references into the record, so they must not be kept longer than the record itself.
    GW_BOOTSTRAP_FIELD(uint32_t, minimumGameweaveVersionSupported, setMinimumGameweaveVersionSupported)
    GW_BOOTSTRAP_FIELD(uint32_t, pollingFrequencyInChat, setPollingFrequencyInChat)
    GW_BOOTSTRAP_FIELD(uint32_t, pollingFrequencyDefault, setPollingFrequencyDefault)
    GW_BOOTSTRAP_FIELD(Ref<GWGameProfilePageInfo>, gameProfilePageInfo, setGameProfilePageInfo)
    GW_BOOTSTRAP_FIELD(Ref<GWUser>, user, setUser)
    GW_BOOTSTRAP_FIELD(bool, loggedInUserHasSetName, setLoggedInUserHasSetName)
    GW_BOOTSTRAP_FIELD(bool, loggedInUserHadFriendsOnBootup, setLoggedInUserHadFriendsOnBootup)
    GW_BOOTSTRAP_FIELD(bool, loggedInUserIsNewUser, setLoggedInUserIsNewUser)
    GW_BOOTSTRAP_FIELD(bool, loggedInUserHasChatEnabled, setLoggedInUserHasChatEnabled)
    GW_BOOTSTRAP_FIELD(std::string, accessToken, setAccessToken)
    GW_BOOTSTRAP_FIELD(std::string, accessTokenSecret, setAccessTokenSecret)
    GW_BOOTSTRAP_FIELD(bool, loggedInUserHasHttpBasicCredential, setLoggedInUserHasHttpBasicCredential)
    GW_BOOTSTRAP_FIELD(bool, loggedInUserHasPlazaconnectCredential, setLoggedInUserHasPlazaconnectCredential)
    GW_BOOTSTRAP_FIELD(bool, loggedInUserHasTwitterCredential, setLoggedInUserHasTwitterCredential)
    GW_BOOTSTRAP_FIELD(std::string, clientApplicationId, setClientApplicationId)
    GW_BOOTSTRAP_FIELD(std::string, clientApplicationIconUrl, setClientApplicationIconUrl)
    GW_BOOTSTRAP_FIELD(uint32_t, unviewedChallengesCount, setUnviewedChallengesCount)
    GW_BOOTSTRAP_FIELD(uint32_t, pendingFriendsCount, setPendingFriendsCount)
    GW_BOOTSTRAP_FIELD(uint32_t, imsUnreadCount, setImsUnreadCount)
    GW_BOOTSTRAP_FIELD(uint32_t, subscribedThreadsUnreadCount, setSubscribedThreadsUnreadCount)
    GW_BOOTSTRAP_FIELD(uint32_t, invitesUnreadCount, setInvitesUnreadCount)
    GW_BOOTSTRAP_FIELD(uint32_t, unfulfilledInvitesCount, setUnfulfilledInvitesCount)
    GW_BOOTSTRAP_FIELD(std::string, suggestionsForumId, setSuggestionsForumId)
    GW_BOOTSTRAP_FIELD(std::string, initialDashboardScreen, setInitialDashboardScreen)
    GW_BOOTSTRAP_FIELD(std::string, initialDashboardModalContentURL, setInitialDashboardModalContentURL)
    GW_BOOTSTRAP_FIELD(bool, initializePresenceService, setInitializePresenceService)
    GW_BOOTSTRAP_FIELD(bool, pipeHttpOverPresenceService, setPipeHttpOverPresenceService)
    GW_BOOTSTRAP_FIELD(std::string, presenceQueue, setPresenceQueue)
    GW_BOOTSTRAP_FIELD(bool, loggedInUserHasShareLocationEnabled, setLoggedInUserHasShareLocationEnabled)
    // No element fills it.
    GW_BOOTSTRAP_FIELD(bool, loggedInUserHasNonDeviceCredential, setLoggedInUserHasNonDeviceCredential)
#undef GW_BOOTSTRAP_FIELD
};

}  // namespace gw
