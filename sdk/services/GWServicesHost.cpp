/*
 * Supplies the answers the services get when no host is installed, and keeps two process-wide
 * settings beside them: the source of the player's location and the dashboard's challenge pages.
 * current() picks between the installed host and a built-in one, whose methods here answer empty,
 * null or false, or log that there is no dashboard. The two settings are statics rather than
 * members of a host, so they stay in place when another host is installed, and a derived host that
 * keeps the base challenge methods still reaches the installed pages.
 */
#include "sdk/services/GWServicesHost.h"

#include "platform/foundation/Log.h"
#include "platform/ui/Picture.h"
#include "platform/ui/ViewController.h"
#include "sdk/core/requests/GWRequestHandle.h"
#include "sdk/kernel/GWImageViewHttpServiceObserver.h"
#include "sdk/kernel/GWHttpService.h"
#include "sdk/services/GWGameProfilePageInfo.h"
#include "sdk/services/GWUser.h"

namespace gw {

namespace {
// A function-local static is constructed at the first call, so the pages can be installed even
// while other source files are still running their static initialisers.
GWServicesHost::ChallengePages& challengePages() {
    static GWServicesHost::ChallengePages pages;
    return pages;
}
}  // namespace

namespace {
GWServicesHost::UserLocationSource gUserLocationSource = nullptr;
}  // namespace

void GWServicesHost::setUserLocationSource(UserLocationSource source) { gUserLocationSource = source; }

std::optional<Location> GWServicesHost::getUserLocation() {
    return gUserLocationSource ? gUserLocationSource() : std::nullopt;
}

GWServicesHost& GWServicesHost::current() {
    static GWServicesHost builtIn;
    return installedOr(builtIn);
}

Ref<GWUser> GWServicesHost::localUser() { return {}; }

// The same id that GWUser::isLocalUser and GWServicesOfflineClients::localUserId test for; with
// this host the latter therefore answers nullopt.
std::string GWServicesHost::lastLoggedInUserId() { return GWUser::kInvalidUserId; }

Ref<GWGameProfilePageInfo> GWServicesHost::localGameProfileInfo() { return {}; }

void GWServicesHost::launchRequestUserPermissionForSocialNotification(GWSocialNotification*,
                                                                      const std::vector<std::string>&) {
    logLine("GWServicesHost: no dashboard to ask for the permission of a social notification; dropped");
}

void GWServicesHost::showChallengeDetail(const std::string& challengeId) {
    logf("GWServicesHost: no dashboard to show challenge \"%s\"", challengeId.c_str());
}

// Replaces both pages at once: a function left empty in `pages` goes back to logging, even if an
// earlier call had set it.
void GWServicesHost::installChallengePages(ChallengePages pages) { challengePages() = std::move(pages); }

void GWServicesHost::displaySendChallengeModal(const std::string& definitionId, const std::string& text,
                                               const std::optional<std::vector<uint8_t>>& data) {
    // Each page is tested on its own, because calling an empty std::function throws
    // std::bad_function_call and one page may be installed without the other.
    if (challengePages().sendChallenge) return challengePages().sendChallenge(definitionId, text, data);
    logf("GWServicesHost: no dashboard to send a challenge of definition \"%s\"", definitionId.c_str());
}

void GWServicesHost::displayChallengeCompletedModal(GWChallengeToUser* challenge, const std::optional<std::vector<uint8_t>>& resultData,
                                                    const std::string& reChallengeDescription) {
    if (challengePages().challengeCompleted) return challengePages().challengeCompleted(challenge, resultData, reChallengeDescription);
    logLine("GWServicesHost: no dashboard to show a challenge's result");
}

void GWServicesHost::displaySendInviteModal(const std::string& inviteIdentifier) {
    logf("GWServicesHost: no dashboard to show the invitation page of \"%s\"", inviteIdentifier.c_str());
}

Ref<GWRequestHandle> GWServicesHost::getImageFromUrl(const std::string&, Ref<Picture>& cachedImage,
                                                     GWPointer<GWHttpService>&,
                                                     GWPointer<GWImageViewHttpServiceObserver>&, const GWDelegate&,
                                                     const GWDelegate&) {
    // Callers such as GWUser::getProfilePicture recognise a cache hit by a non-null picture, so a
    // reference left over from before would pass for one. With the null handle this means neither
    // a picture nor a download, and neither delegate runs.
    cachedImage = nullptr;
    return {};
}

Ref<ViewController> GWServicesHost::loadController(const std::string& name) {
    (void)name;
    return nullptr;
}

bool GWServicesHost::performSelectorOnController(ViewController& page, const std::string& selector) {
    (void)page, (void)selector;
    return false;
}

}  // namespace gw
