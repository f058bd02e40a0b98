/*
 * Picks the game for a page: the page context's current game, or the stored running game when the
 * page has no context or the context no game.
 */
#include "sdk/dashboard/discovery/GWContextGame.h"

#include "sdk/gameweave/GameweaveUserOptions.h"
#include "sdk/ui/GWPageContext.h"

namespace gw {

Ref<GWGameProfilePageInfo> gwContextGame(const ViewController* page) {
    if (GWPageContext* context = GWPageContext::of(page))
        if (auto* game = context->currentGameContext()) return Ref<GWGameProfilePageInfo>(game);
    return GameweaveUserOptions::localGameProfileInfo();
}

}  // namespace gw
