#include "server/gameweave/GameIcons.h"

#include <cctype>
#include <cmath>

#include "server/gameweave/DrawnPicture.h"
#include "server/gameweave/PictureDrawing.h"

namespace gw::server {
// A namespace of its own: the motifs share names with the banners' and achievements' pictures.
namespace game_icon_motifs {

// x and y from -1 to 1 over the icon.
using Paint = std::optional<Rgba>;

constexpr Rgba kWood{92, 58, 30, 255}, kSnow{236, 242, 248, 255};

bool near(double a, double b, double within) { return std::abs(a - b) < within; }

// Brainloaf: the mayor in the middle of a tafl board, a corner square he runs for.
Paint brainloaf(double x, double y) {
    if (std::abs(x) > 0.8 || std::abs(y) > 0.8) return std::nullopt;
    if (std::hypot(x, y) < 0.3) return kAmber;
    if (std::hypot(x - 0.53, y + 0.53) < 0.16 || std::hypot(x + 0.53, y - 0.53) < 0.16) return kCops;
    if (x > 0.55 && y < -0.55) return kInk;
    const double cell = 1.6 / 3;
    if (std::fmod(x + 0.8 + 0.03, cell) < 0.06 || std::fmod(y + 0.8 + 0.03, cell) < 0.06) return kInk;
    return std::nullopt;
}

// Mudslide Rally: a tyre with five spokes, mud splashed under it.
Paint mudslide(double x, double y) {
    const double r = std::hypot(x, y + 0.1);
    if (r > 0.5 && r < 0.72) return kRim;
    if (r < 0.14) return kInk;
    const double angle = std::atan2(y + 0.1, x);
    if (r < 0.5 && std::fmod(angle + 4 * M_PI, 2 * M_PI / 5) < 0.22) return kInk;
    if (y > 0.72 && std::sin(x * 9) > -0.3) return kWood;
    return std::nullopt;
}

// Lantern Keep: a lighthouse throwing its beam across the night.
Paint lantern(double x, double y) {
    if (y > -0.45 && y < 0.8 && std::abs(x) < 0.18 + (y + 0.45) * 0.14)
        return std::fmod(y + 2, 0.5) < 0.25 ? kInk : Rgba{190, 40, 40, 255};
    if (y > -0.7 && y <= -0.45 && std::abs(x) < 0.2) return kAmber;
    if (y > -0.86 && y <= -0.7 && std::abs(x) < 0.28 - (y + 0.86)) return kRim;
    if (x > 0.2 && std::abs(y + 0.58) < 0.06 + (x - 0.2) * 0.35) return Rgba{250, 220, 120, 255};
    return std::nullopt;
}

// Orbit Gardens: a small planet in its ring, a sprout on top.
Paint orbit(double x, double y) {
    const double ring = std::hypot(x / 0.9, (y - 0.1) / 0.28);
    if (ring > 0.9 && ring < 1.05 && (y > 0.1 || std::hypot(x, y - 0.15) > 0.45)) return kAmber;
    if (std::hypot(x, y - 0.15) < 0.45) return kHorde;
    if (near(x, 0, 0.05) && y > -0.55 && y <= -0.3) return kInk;
    if (std::hypot(x - 0.13, y + 0.52) < 0.1 || std::hypot(x + 0.13, y + 0.52) < 0.1) return kInk;
    return std::nullopt;
}

// Pocket Galleon: a ship with two sails on the waves.
Paint galleon(double x, double y) {
    const double wave = 0.55 + 0.08 * std::sin(x * 7);
    if (y > 0.2 && y < 0.5 && std::abs(x) < 0.7 - (y - 0.2) * 0.9) return kWood;
    for (double mast : {-0.25, 0.25}) {
        if (near(x, mast, 0.04) && y > -0.75 && y <= 0.2) return kWood;
        if (y > -0.65 && y < 0.1 && std::abs(x - mast) < 0.08 + (y + 0.65) * 0.2) return kInk;
    }
    if (y > wave) return shaded(kCops, 0.75);
    return std::nullopt;
}

// Word Ferret: tiles of a letter grid, one found word lit.
Paint ferret(double x, double y) {
    const double cell = 0.55;
    const int col = static_cast<int>(std::floor((x + 0.825) / cell)), row = static_cast<int>(std::floor((y + 0.825) / cell));
    if (col < 0 || col > 2 || row < 0 || row > 2) return std::nullopt;
    const double cx = -0.825 + (col + 0.5) * cell, cy = -0.825 + (row + 0.5) * cell;
    if (std::abs(x - cx) > 0.22 || std::abs(y - cy) > 0.22) return std::nullopt;
    // A stroke in each tile stands for its letter.
    if (near(x, cx, 0.05) && std::abs(y - cy) < 0.13) return kRim;
    return col == row ? kAmber : kInk;
}

// Stackhouse: a tower of blocks of different widths, leaning.
Paint stackhouse(double x, double y) {
    const double blocks[][3] = {{0.8, 0.0, 0.6}, {0.45, 0.1, 0.45}, {0.1, -0.05, 0.55}, {-0.25, 0.15, 0.3}, {-0.6, 0.05, 0.4}};
    for (const auto& b : blocks)
        if (y > b[0] - 0.3 && y < b[0] && std::abs(x - b[1]) < b[2]) return near(y, b[0] - 0.3, 0.05) ? kInk : kAmber;
    return std::nullopt;
}

// Night Shift Diner: a crescent moon over a steaming cup.
Paint diner(double x, double y) {
    if (std::hypot(x + 0.25, y + 0.35) < 0.42 && std::hypot(x - 0.0, y + 0.5) > 0.38) return kInk;
    if (y > 0.25 && y < 0.75 && std::abs(x - 0.25) < 0.35) return kSnow;
    if (std::abs(std::hypot(x - 0.68, y - 0.45) - 0.13) < 0.05 && x > 0.6) return kSnow;
    if (y > 0.8 && y < 0.86 && std::abs(x - 0.25) < 0.5) return kSnow;
    for (double steam : {0.12, 0.38})
        if (y > -0.15 && y < 0.15 && near(x, steam + 0.06 * std::sin(y * 12), 0.04)) return kInk;
    return std::nullopt;
}

// Quarry Quest: a cut gem with its facets.
Paint quarry(double x, double y) {
    const bool crown = y > -0.55 && y <= -0.15 && std::abs(x) < 0.45 + (y + 0.55) * 0.75;
    const bool pavilion = y > -0.15 && std::abs(x) < 0.75 * (0.8 - y) / 0.95;
    if (!crown && !pavilion) return std::nullopt;
    if (near(y, -0.15, 0.04) || near(x, 0, 0.035) || near(std::abs(x), 0.35 * (0.8 - y) / 0.95 + 0.0, 0.035)) return kRim;
    return x < 0 ? Rgba{120, 200, 230, 255} : Rgba{80, 160, 210, 255};
}

// Pixel Pelota: two paddles across a court and the ball between them.
Paint pelota(double x, double y) {
    if (near(x, -0.7, 0.07) && near(y, 0.3, 0.3)) return kInk;
    if (near(x, 0.7, 0.07) && near(y, -0.3, 0.3)) return kInk;
    if (std::hypot(x - 0.15, y + 0.1) < 0.16) return kAmber;
    if (near(x, 0, 0.025) && std::fmod(y + 2, 0.3) < 0.15) return shaded(kInk, 0.8);
    return std::nullopt;
}

// Snowdrift Sumo: an iceberg on the sea and a snowflake above it.
Paint sumo(double x, double y) {
    if (y > 0.1 && y < 0.55 && std::abs(x) < (y - 0.1) * 1.8 + 0.05) return kSnow;
    if (y >= 0.55) return shaded(kCops, 0.7);
    const double fx = x, fy = y + 0.45, r = std::hypot(fx, fy);
    if (r < 0.38) {
        const double angle = std::fmod(std::atan2(fy, fx) + 4 * M_PI, M_PI / 3);
        if (std::min(angle, M_PI / 3 - angle) * r < 0.045) return kSnow;
    }
    return std::nullopt;
}

// Tidepool Tactics: a starfish on the rocks.
Paint tidepool(double x, double y) {
    if (inStar(x, y, 0, 0.05, 0.25, 0.8)) return inStar(x, y, 0, 0.05, 0.08, 0.25) ? kInk : kAmber;
    return std::nullopt;
}

struct Icon {
    const char* name;
    Rgba ground;
    Paint (*motif)(double, double);
};

const Icon kIcons[] = {
    {"brainloaf", kHorde, brainloaf},
    {"mudslide", Rgba{150, 104, 60, 255}, mudslide},
    {"lantern", shaded(kCops, 0.55), lantern},
    {"orbit", Rgba{30, 34, 70, 255}, orbit},
    {"galleon", Rgba{214, 168, 96, 255}, galleon},
    {"ferret", shaded(kHorde, 0.7), ferret},
    {"stackhouse", Rgba{120, 170, 220, 255}, stackhouse},
    {"diner", Rgba{110, 40, 90, 255}, diner},
    {"quarry", Rgba{96, 84, 76, 255}, quarry},
    {"pelota", Rgba{60, 140, 100, 255}, pelota},
    {"sumo", Rgba{150, 200, 235, 255}, sumo},
    {"tidepool", shaded(kCops, 1.2), tidepool},
};

}  // namespace game_icon_motifs

std::string GameIcons::pathOf(const std::string& shortName) {
    std::string name;
    for (char c : shortName) name += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return "images/icons/" + name + ".png";
}

std::optional<std::string> GameIcons::png(const std::string& name) {
    static DrawnPicture drawn[std::size(game_icon_motifs::kIcons)];
    for (size_t i = 0; i < std::size(game_icon_motifs::kIcons); ++i) {
        const auto& icon = game_icon_motifs::kIcons[i];
        if (name == icon.name) return drawn[i].png([&] { return framedPng(kSize, kSize, icon.ground, icon.motif); });
    }
    return std::nullopt;
}

}  // namespace gw::server
