/*
 * Bundles the game's three delegates into one new container and returns the owning reference. Each
 * pointer goes through its setter without a check, so a null argument is handed on as null.
 */
#include "sdk/gameweave/GWDelegatesContainer.h"
#include "sdk/gameweave/GameweaveDelegate.h"

namespace gw {

Ref<GWDelegatesContainer> GWDelegatesContainer::containerWithGameweaveDelegate(GameweaveDelegate* gameweaveDelegate,
                                                                               GWChallengeDelegate* challengeDelegate,
                                                                               GWNotificationDelegate* notificationDelegate) {
    Ref<GWDelegatesContainer> container = make<GWDelegatesContainer>();
    container->setGameweaveDelegate(gameweaveDelegate);
    container->setChallengeDelegate(challengeDelegate);
    container->setNotificationDelegate(notificationDelegate);
    return container;
}

}  // namespace gw
