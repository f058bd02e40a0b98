#pragma once
// The built-in texts of the resource cache, used until the promotion service sends its own.

#include <string_view>

namespace gw {

class MQResourceDefaults {
public:
    // The error page: a "title_bar" with the "dismiss_button" that reads "Back To Game", a picture,
    // the message "[[ error_message | escape ]]" and the logo. Rendered with `error_message`.
    static std::string_view errorHtmlTemplate();
    // The loading screen: a "bar" with the "mqlogo" image and a "load" box reading "Loading…". It has
    // no template markers, so rendering leaves it as it is.
    static std::string_view bundlesBodyTemplate();
    // The bundle page: sets window.bundleToken to `token` when it loads and shows `body`.
    static std::string_view bundlesHtmlTemplate();
};

}  // namespace gw
