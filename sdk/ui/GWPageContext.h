#pragma once
// What a dashboard page reads of the stack it stands in: the player the pages are about, the player
// compared with and the game they are about. The dashboard's framed navigation controller adopts it;
// pages in any other navigation controller have no context (all null).

#include <string>

#include "platform/foundation/Object.h"

namespace gw {

class GWGameProfilePageInfo;
class GWUser;
class View;
class ViewController;

class GWPageContext {
public:
    virtual ~GWPageContext() = default;
    // Not retained for the caller; null when none.
    virtual GWUser* currentUser() const = 0;
    virtual GWUser* comparisonUser() const = 0;
    virtual GWGameProfilePageInfo* currentGameContext() const = 0;

    // The context of `page`'s navigation controller, or null when it has none or it is not a framed one.
    static GWPageContext* of(const ViewController* page);
};

// The tab that shows a page (the tab bar's item adopts it): pages set its badge.
class GWBadgeTarget {
public:
    virtual ~GWBadgeTarget() = default;
    // The badge shows the text's integer value; "0" hides it.
    virtual void setBadgeValue(const std::string& value) = 0;
};

// A view that frames a page's own view (the framed navigation's content wrapper adopts it): what the
// page lays itself out against is the wrapped view.
class GWContentWrapper {
public:
    virtual ~GWContentWrapper() = default;
    virtual View* wrappedView() const = 0;
    // `view`'s wrapped view when it is a wrapper, else `view` itself.
    static View* contentOf(View* view);
};

// Stops the program: a page class left out a hook it must supply ("Controller '%s' forgot to override
// '%s'"). A programming error, never a reaction to input.
[[noreturn]] void gwForgotToOverride(const Object* page, const char* hook);

}  // namespace gw
