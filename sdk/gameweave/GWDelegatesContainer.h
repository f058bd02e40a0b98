#pragma once
// Carries the game's three delegates into the facade at initialisation. The container does not retain
// them: the game keeps its delegates alive until the SDK is shut down.

#include "platform/foundation/Object.h"
#include "sdk/gameweave/GWDelegatesContainer.h"
#include "sdk/gameweave/GameweaveDelegate.h"

namespace gw {

class GWNotificationDelegate;

class GWDelegatesContainer : public Object {
public:
    // A new container; any delegate may be null.
    static Ref<GWDelegatesContainer> containerWithGameweaveDelegate(GameweaveDelegate* gameweaveDelegate,
                                                                   GWChallengeDelegate* challengeDelegate = nullptr,
                                                                   GWNotificationDelegate* notificationDelegate = nullptr);

    GameweaveDelegate* gameweaveDelegate() const { return mGameweaveDelegate; }
    void setGameweaveDelegate(GameweaveDelegate* d) { mGameweaveDelegate = d; }
    GWChallengeDelegate* challengeDelegate() const { return mChallengeDelegate; }
    void setChallengeDelegate(GWChallengeDelegate* d) { mChallengeDelegate = d; }
    GWNotificationDelegate* notificationDelegate() const { return mNotificationDelegate; }
    void setNotificationDelegate(GWNotificationDelegate* d) { mNotificationDelegate = d; }

    std::string className() const override { return "GWDelegatesContainer"; }

private:
    GameweaveDelegate* mGameweaveDelegate = nullptr;        // not retained
    GWChallengeDelegate* mChallengeDelegate = nullptr;      // not retained
    GWNotificationDelegate* mNotificationDelegate = nullptr;  // not retained
};

}  // namespace gw
