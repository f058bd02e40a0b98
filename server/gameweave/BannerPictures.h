#pragma once
// The banners of the discovery pages (the image links of the games screen and the discovery index),
// drawn by the server: a strip the width of the phone's screen, each showing what its link opens (the
// developer's picks: a row of stars; strategy: a board with both sides on it; the galleon game: a ship
// on the waves). Served below the server root as "images/banners/<name>.png".

#include <optional>
#include <string>

namespace gw::server {

class BannerPictures {
public:
    static constexpr unsigned kWidth = 320, kHeight = 42;

    // The path below the server root of banner `name` ("picks", "strategy", "galleon").
    static std::string pathOf(const std::string& name);
    // The PNG of banner `name`; nothing for a name without a banner.
    static std::optional<std::string> png(const std::string& name);
};

}  // namespace gw::server
