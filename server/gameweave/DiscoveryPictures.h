#pragma once
// The pictures of the discovery index's rows, drawn by the server: one for each category, as wide as
// the dashboard's category cells show them (puzzles: pieces of a puzzle; strategy: a board with both
// sides on it; action: a lightning bolt; friends play: two players side by side), and the square icon
// of the news. Served below the server root as "images/discovery/<name>.png".

#include <optional>
#include <string>

namespace gw::server {

class DiscoveryPictures {
public:
    static constexpr unsigned kCategoryWidth = 104, kCategoryHeight = 50;
    static constexpr unsigned kNewsSize = 44;
    static constexpr const char* kNews = "news";

    // The path below the server root of picture `name` (a category's page: "puzzles", "strategy",
    // "action", "friends_play"; or kNews).
    static std::string pathOf(const std::string& name);
    // The PNG of picture `name`; nothing for a name without a picture.
    static std::optional<std::string> png(const std::string& name);
};

}  // namespace gw::server
