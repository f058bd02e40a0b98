#pragma once
// The SDK's root controller: the dashboard's, over which the SDK presents its modal pages and sheets.
// The dashboard installs a source for it when it exists; until one is installed, and while the source
// answers null, the SDK has no root controller and what would go over it is not shown. Main thread only.

#include <functional>

namespace gw {

class ViewController;

class GameweaveRootController {
public:
    using Source = std::function<ViewController*()>;

    // Replaces the source (empty: none).
    static void install(Source source);
    // The root controller, or null. Not retained.
    static ViewController* get();
};

}  // namespace gw
