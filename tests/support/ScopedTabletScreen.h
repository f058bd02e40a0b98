#pragma once
// A tablet's screen (768 × 1024) while the object lives, the phone's again after. As a member of a
// test fixture it is in place before the fixture's SetUp and goes after its TearDown.

#include "platform/ui/Application.h"

namespace gw::test {

class ScopedTabletScreen {
public:
    ScopedTabletScreen() { Application::setScreenSize(Size{768, 1024}); }
    ~ScopedTabletScreen() { Application::setScreenSize(Application::kPhoneScreen); }
    ScopedTabletScreen(const ScopedTabletScreen&) = delete;
    ScopedTabletScreen& operator=(const ScopedTabletScreen&) = delete;
};

}  // namespace gw::test
