#pragma once
// What happens when the player taps a notice: small command objects the SDK hands to the code that
// reacts to a tapped notice. Each acts once per respondToInput call. Main thread only.

#include <functional>
#include <string>

#include "platform/foundation/Object.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/ViewController.h"

namespace gw {

class GWNotificationInputResponse {
public:
    virtual ~GWNotificationInputResponse() = default;
    virtual void respondToInput() = 0;
};

// Opens the dashboard on a tab, with a controller pushed when one is given. A controller given by name
// is made on the first response and kept for the next ones.
class GWInputResponseOpenDashboard : public Object, public GWNotificationInputResponse {
public:
    // `tab` (empty: the dashboard's default) and the short name of a controller to make (empty: none).
    static Ref<GWInputResponseOpenDashboard> initWithTab(std::string tab, std::string controllerName);
    // `tab` and a made controller (retained; may be null).
    static Ref<GWInputResponseOpenDashboard> initWithTab(std::string tab, Ref<ViewController> controller);
    void respondToInput() override;

    ViewController* startingController() const { return mStartingController.get(); }

private:
    std::string mStartingTab;
    std::string mControllerName;
    Ref<ViewController> mStartingController;  // retained; made on the first response when named
};

// Calls an operation on a target.
class GWInputResponsePerformSelector : public Object, public GWNotificationInputResponse {
public:
    using Selector = std::function<void(Object* target)>;
    // `target` is not retained: its owner keeps it alive while the response may be used.
    static Ref<GWInputResponsePerformSelector> responseWithSelector(Selector selector, Object* target);
    void respondToInput() override;

private:
    Object* mTarget = nullptr;  // not retained
    Selector mSelector;
};

// Makes a controller by name and pushes it on a navigation controller, or presents it modally.
class GWInputResponsePushController : public Object, public GWNotificationInputResponse {
public:
    // `navController` is not retained: its owner keeps it alive while the response may be used.
    static Ref<GWInputResponsePushController> responseWithControllerName(std::string controllerName,
                                                                         NavigationController* navController,
                                                                         bool showAsModal);
    void respondToInput() override;

private:
    std::string mControllerName;
    NavigationController* mNavController = nullptr;  // not retained
    bool mShowAsModal = false;
};

}  // namespace gw
