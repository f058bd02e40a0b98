#include "sdk/core/NavigationControllerGameweave.h"

namespace gw {

ViewController* NavigationControllerGameweave::previousViewController(const NavigationController& navigation,
                                                                      const ViewController* controller) {
    const auto& stack = navigation.viewControllers();
    // Starting at 1 leaves out the bottom controller, which has none below it, and keeps stack[i -
    // 1] in range; an empty stack skips the loop.
    for (size_t i = 1; i < stack.size(); ++i)
        if (stack[i].get() == controller) return stack[i - 1].get();
    return nullptr;
}

}  // namespace gw
