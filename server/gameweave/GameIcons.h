#pragma once
// The icons of the world's games, drawn by the server: a square the size of the dashboard's game
// cells, each with a motif that says what the game is (Brainloaf: the mayor on a tafl board; the
// rally: a muddy wheel; the galleon: a ship on the waves; ...). Served below the server root as
// "images/icons/<short name in lower case>.png".

#include <optional>
#include <string>

namespace gw::server {

class GameIcons {
public:
    static constexpr unsigned kSize = 44;

    // The path below the server root of the icon of the game with short name `shortName`.
    static std::string pathOf(const std::string& shortName);
    // The PNG of icon `name` (a short name in lower case); nothing for a game without an icon.
    static std::optional<std::string> png(const std::string& name);
};

}  // namespace gw::server
