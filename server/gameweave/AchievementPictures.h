#pragma once
// The pictures of the running game's achievements, drawn by the server in the game's colours: the
// side the achievement asks the player to win with (cops blue, the horde green, online play amber) and
// a sign of what it asks (a badge, a hand, an empty board, a globe, two players). Served below the
// server root as "images/achievements/<id>.png".

#include <cstdint>
#include <optional>
#include <string>

namespace gw::server {

class AchievementPictures {
public:
    // The path below the server root of achievement `id`'s picture.
    static std::string pathOf(int64_t id);
    // The PNG of achievement `id`; nothing for an achievement without a picture.
    static std::optional<std::string> png(int64_t id);
};

}  // namespace gw::server
