#pragma once
// What a page adopts when it can cover itself with a loading screen while the SDK works for it.
// Pages without it are simply not covered.

namespace gw {

class GWLoadingScreenPage {
public:
    virtual ~GWLoadingScreenPage() = default;
    virtual void showLoadingScreen() = 0;
    virtual void hideLoadingScreen() = 0;
};

}  // namespace gw
