/*
 * Maps a game's reply fields onto its setters and turns the answers to two requests, the featured
 * page and a game's icon, into calls on one class-wide delegate. The featured request belongs to
 * no game, so a shared target object receives its reply, while an icon reply comes back to the
 * game that asked. Both requests run under the same module name, which lets clearing the delegate
 * cancel them together. The local player's statistics are looked up in the list that the reply
 * mapping filled.
 */
#include "sdk/services/social/GWPlayedGame.h"

#include "platform/ui/Picture.h"
#include "sdk/core/GWPaginatedSeries.h"
#include "sdk/core/GWResourceDataMap.h"
#include "sdk/core/requests/GWRequestHandlesForModule.h"
#include "sdk/services/GWServicesHost.h"
#include "sdk/services/social/GWGameDiscoveryService.h"

namespace gw {
namespace {

// Returns a reference to the stored pointer, so setDelegate can assign through it. The pointer
// does not own the delegate.
GWPlayedGameDelegate*& playedGameDelegate() {
    static GWPlayedGameDelegate* delegate = nullptr;
    return delegate;
}

// Receives the class operations' replies.
struct PlayedGameModuleTarget : Object, GWCallbackable {
    void onFeatured(Object* result) {
        std::vector<Ref<Object>> objects;
        // A result that is not a paginated series leaves the list empty, and the delegate still
        // hears success.
        if (auto* series = dynamic_cast<GWPaginatedSeries*>(result)) objects = series->objects();
        if (GWPlayedGameDelegate* d = playedGameDelegate()) d->didGetFeaturedGames(objects);
    }
    void onFeaturedFailed() {
        if (GWPlayedGameDelegate* d = playedGameDelegate()) d->didFailGetFeaturedGames();
    }
    bool canReceiveCallbacksNow() const override { return true; }
};

PlayedGameModuleTarget* playedGameModuleTarget() {
    // The static Ref keeps this one target alive between requests.
    static Ref<PlayedGameModuleTarget> target = make<PlayedGameModuleTarget>();
    return target.get();
}

}  // namespace

GWPointer<GWResourceDataMap> GWPlayedGame::getDataMap() const {
    // Built on the first call and then shared by all games, so the entries must not depend on a
    // particular instance.
    static GWPointer<GWResourceDataMap> map = [] {
        GWPointer<GWResourceDataMap> m(new GWResourceDataMap);
        m->addField("name", &GWPlayedGame::setName);
        m->addField("icon_url", &GWPlayedGame::setIconUrl);
        m->addField("client_application_id", &GWPlayedGame::setClientApplicationId);
        m->addField("total_gamerscore", &GWPlayedGame::setTotalGamerscore);
        m->addField("friends_with_app", &GWPlayedGame::setFriendsWithApp);
        // Objects of another class are dropped, and the setter replaces the whole list. The
        // static_cast is unchecked: this map must only be applied to a GWPlayedGame.
        m->addNestedResourceArrayField("user_game_stats", [](GWResource& r, const GWResourceDataMap::FieldValue& v) {
            std::vector<Ref<GWUserGameStat>> stats;
            for (const Ref<Object>& object : v.list)
                if (auto* stat = dynamic_cast<GWUserGameStat*>(object.get())) stats.emplace_back(stat);
            static_cast<GWPlayedGame&>(r).setUserGameStats(std::move(stats));
        });
        m->addField("i_tunes_app_store_url", &GWPlayedGame::setITunesAppStoreUrl);
        m->addField("favorite", &GWPlayedGame::setFavorite);
        m->addField("review", &GWPlayedGame::setReview);
        return m;
    }();
    return map;
}

void GWPlayedGame::setDelegate(GWPlayedGameDelegate* delegate) {
    // Stored before cancelling, so a handler running during the cancel would already find no
    // delegate.
    playedGameDelegate() = delegate;
    if (!delegate) GWRequestHandlesForModule::cancelAllRequestsForModule(kModule);
}

GWPlayedGameDelegate* GWPlayedGame::delegate() { return playedGameDelegate(); }

Ref<GWRequestHandle> GWPlayedGame::getFeaturedGames() {
    Ref<GWRequestHandle> handle = GWGameDiscoveryService::getDiscoveryPageNamed(
        std::string("developers_picks"), 1, GWDelegate(playedGameModuleTarget(), &PlayedGameModuleTarget::onFeatured),
        GWDelegate(playedGameModuleTarget(), &PlayedGameModuleTarget::onFeaturedFailed));
    GWRequestHandlesForModule::addHandle(handle.get(), kModule);
    return handle;
}

Ref<GWRequestHandle> GWPlayedGame::getGameIcon() {
    Ref<Picture> cached;
    Ref<GWRequestHandle> handle = mIconDownload.start(mIconUrl, kModule, cached, GWDelegate(this, &GWPlayedGame::_getGameIconSuccess),
                                                      GWDelegate(this, &GWPlayedGame::_getGameIconFailure));
    // A picture found at once never goes through _getGameIconSuccess, so the delegate is told
    // here.
    if (cached) {
        if (GWPlayedGameDelegate* d = playedGameDelegate()) d->didGetGameIcon(cached, this);
    }
    return handle;
}

void GWPlayedGame::_getGameIconSuccess(Object* data) {
    Ref<Picture> icon = mIconDownload.finished(mIconUrl, data);
    // A reply that yields no picture counts as a failed download, so the delegate hears exactly
    // one outcome.
    if (!icon) {
        _getGameIconFailure();
        return;
    }
    if (GWPlayedGameDelegate* d = playedGameDelegate()) d->didGetGameIcon(icon, this);
}

void GWPlayedGame::_getGameIconFailure() {
    mIconDownload.failed();
    if (GWPlayedGameDelegate* d = playedGameDelegate()) d->didFailGetGameIconGWPlayedGame(this);
}

Ref<GWUserGameStat> GWPlayedGame::getLocalUsersGameStat() const {
    const std::string me = GWServicesHost::current().lastLoggedInUserId();
    // The first match wins if a player is listed twice.
    for (const Ref<GWUserGameStat>& stat : mUserGameStats)
        if (stat->userId() == me) return stat;
    return {};
}

bool GWPlayedGame::isOwnedByCurrentUser() const {
    Ref<GWUserGameStat> stat = getLocalUsersGameStat();
    return stat && stat->userHasGame();
}

}  // namespace gw
