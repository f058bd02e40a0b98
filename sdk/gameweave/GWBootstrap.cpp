/*
 * Ties the elements of the login reply to the setters of the bootstrap record. The registrar makes
 * the class known by name, and getDataMap builds one table whose entries each pair an element name
 * with a setter. Plain values go straight to a member setter, while the game profile and the user,
 * which are records themselves, go through small functions that check the class first.
 * GWBootstrapService then reads the filled record through its getters.
 */
#include "sdk/gameweave/GWBootstrap.h"

#include "platform/foundation/ClassRegistry.h"
#include "sdk/core/GWResourceDataMap.h"
#include "sdk/services/GWGameProfilePageInfo.h"
#include "sdk/services/GWUser.h"

namespace gw {

namespace {
// The text is the same class name that GWBootstrapService::populateKnownResources gives for the
// "bootstrap" element, so a rename has to change both.
ClassRegistrar<GWBootstrap> registrar("GWBootstrap");
}

GWPointer<GWResourceDataMap> GWBootstrap::getDataMap() const {
    // Built on the first call and shared by every record afterwards. That works because the
    // entries hold member pointers and captureless functions, not a particular record; the record
    // to fill is supplied when an entry is used.
    static GWPointer<GWResourceDataMap> map = [] {
        using B = GWBootstrap;
        GWPointer<GWResourceDataMap> m(new GWResourceDataMap);
        m->addField("minimum_gameweave_version_supported", &B::setMinimumGameweaveVersionSupported);
        m->addField("polling_frequency_in_chat", &B::setPollingFrequencyInChat);
        m->addField("polling_frequency_default", &B::setPollingFrequencyDefault);
        // The static_cast does not check the record's class, so this map may only be applied to a
        // GWBootstrap. The nested resource is checked: one that is not a GWGameProfilePageInfo is
        // stored as null.
        m->addNestedResourceField(
            GWGameProfilePageInfo::kResourceName,
            [](GWResource& r, const GWResourceDataMap::FieldValue& v) {
                static_cast<B&>(r).setGameProfilePageInfo(dynamicRefCast<GWGameProfilePageInfo>(v.resource));
            },
            "GWGameProfilePageInfo");
        m->addNestedResourceField(
            GWUser::kResourceName,
            [](GWResource& r, const GWResourceDataMap::FieldValue& v) {
                static_cast<B&>(r).setUser(dynamicRefCast<GWUser>(v.resource));
            },
            "GWUser");
        m->addField("logged_in_user_has_set_name", &B::setLoggedInUserHasSetName);
        // The element speaks of the present, but the field keeps the answer as it was at login,
        // hence the different setter name.
        m->addField("logged_in_user_has_friends", &B::setLoggedInUserHadFriendsOnBootup);
        m->addField("logged_in_user_is_new_user", &B::setLoggedInUserIsNewUser);
        m->addField("logged_in_user_has_chat_enabled", &B::setLoggedInUserHasChatEnabled);
        m->addField("access_token", &B::setAccessToken);
        m->addField("access_token_secret", &B::setAccessTokenSecret);
        m->addField("logged_in_user_has_http_basic_credential", &B::setLoggedInUserHasHttpBasicCredential);
        m->addField("logged_in_user_has_plazaconnect_credential", &B::setLoggedInUserHasPlazaconnectCredential);
        m->addField("logged_in_user_has_twitter_credential", &B::setLoggedInUserHasTwitterCredential);
        m->addField("client_application_id", &B::setClientApplicationId);
        m->addField("client_application_icon_url", &B::setClientApplicationIconUrl);
        m->addField("unviewed_challenges_count", &B::setUnviewedChallengesCount);
        m->addField("pending_friends_count", &B::setPendingFriendsCount);
        m->addField("ims_unread_count", &B::setImsUnreadCount);
        m->addField("subscribed_threads_unread_count", &B::setSubscribedThreadsUnreadCount);
        m->addField("invites_unread_count", &B::setInvitesUnreadCount);
        m->addField("unfulfilled_invites_count", &B::setUnfulfilledInvitesCount);
        // Here the element and the field have unrelated names; a search for one does not find the
        // other.
        m->addField("topic_app_suggestions_id", &B::setSuggestionsForumId);
        m->addField("initial_dashboard_screen", &B::setInitialDashboardScreen);
        m->addField("initial_dashboard_modal_content_url", &B::setInitialDashboardModalContentURL);
        m->addField("initialize_presence_service", &B::setInitializePresenceService);
        m->addField("pipe_http_over_presence_service", &B::setPipeHttpOverPresenceService);
        m->addField("presence_queue", &B::setPresenceQueue);
        m->addField("logged_in_user_has_share_location_enabled", &B::setLoggedInUserHasShareLocationEnabled);
        return m;
    }();
    return map;
}

}  // namespace gw
