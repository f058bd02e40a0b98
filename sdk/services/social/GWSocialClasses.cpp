/*
 * Registers the social resource classes by name through namespace-scope objects whose constructors
 * run during static initialisation. Nothing calls these objects afterwards; the services only call
 * link(), which ties this object file to the program.
 */
#include "sdk/services/social/GWSocialClasses.h"

#include "platform/foundation/ClassRegistry.h"
#include "sdk/services/social/GWApplicationDescription.h"
#include "sdk/services/social/GWClientApplication.h"
#include "sdk/services/social/GWGameDiscovery.h"
#include "sdk/services/social/GWGamePlayer.h"
#include "sdk/services/social/GWGameStats.h"
#include "sdk/services/social/GWHttpBasicCredential.h"
#include "sdk/services/social/GWInvite.h"
#include "sdk/services/social/GWInviteDefinition.h"
#include "sdk/services/social/GWPlayedGame.h"
#include "sdk/services/social/GWSocialNotification.h"
#include "sdk/services/social/GWUserSetting.h"
#include "sdk/services/social/GWUsersCredential.h"

namespace gw {
namespace {

// Each string is the key by which a class is found, so it must match the name maps exactly:
// GWProfileService maps "played_game" to "GWPlayedGame", registered below. A new resource class
// needs a line here as well as its name map entry.
ClassRegistrar<GWApplicationDescription> applicationDescription("GWApplicationDescription");
ClassRegistrar<GWGameProfilePageComparisonInfo> comparisonInfo("GWGameProfilePageComparisonInfo");
ClassRegistrar<GWPlayerReview> playerReview("GWPlayerReview");
ClassRegistrar<GWGameDiscoveryCategory> discoveryCategory("GWGameDiscoveryCategory");
ClassRegistrar<GWGameDiscoveryImageHyperlink> discoveryHyperlink("GWGameDiscoveryImageHyperlink");
ClassRegistrar<GWGameDiscoveryNewsItem> discoveryNewsItem("GWGameDiscoveryNewsItem");
ClassRegistrar<GWGamePlayer> gamePlayer("GWGamePlayer");
ClassRegistrar<GWGamerscore> gamerscore("GWGamerscore");
ClassRegistrar<GWUserGameStat> userGameStat("GWUserGameStat");
ClassRegistrar<GWHttpBasicCredential> httpBasicCredential("GWHttpBasicCredential");
ClassRegistrar<GWInvite> invite("GWInvite");
ClassRegistrar<GWInviteDefinition> inviteDefinition("GWInviteDefinition");
ClassRegistrar<GWPlayedGame> playedGame("GWPlayedGame");
ClassRegistrar<GWImageUrl> imageUrl("GWImageUrl");
ClassRegistrar<GWUserSetting> userSetting("GWUserSetting");
ClassRegistrar<GWUserSettingPushController> pushController("GWUserSettingPushController");
ClassRegistrar<GWNewsletterSubscription> newsletter("GWNewsletterSubscription");
ClassRegistrar<GWUsersCredential> usersCredential("GWUsersCredential");

}  // namespace

// Empty on purpose, and defined here rather than inline in the header: the call needs a symbol
// from this object file, without which a static link could leave the file out, registrars
// included.
void GWSocialClasses::link() {}

}  // namespace gw
