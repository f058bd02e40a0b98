#include "server/gameweave/BannerPictures.h"

#include <array>
#include <cmath>
#include <functional>

#include "server/gameweave/DrawnPicture.h"
#include "server/gameweave/PictureDrawing.h"
#include "server/gameweave/PngWriter.h"

namespace gw::server {
namespace {

using Painter = std::function<Rgba(double x, double y)>;  // x from 0 to 320, y from 0 to 42

constexpr double kH = BannerPictures::kHeight;

// The developer's picks: five stars on amber, the middle one largest.
Rgba picks(double x, double y) {
    const double stars[][3] = {{80, 21, 11}, {120, 21, 14}, {160, 21, 18}, {200, 21, 14}, {240, 21, 11}};
    for (const auto& s : stars)
        if (inStar(x, y, s[0], s[1], 0.45 * s[2], s[2])) return kInk;
    // Rays from the middle star.
    const double angle = std::atan2(y - 21, x - 160);
    const bool ray = std::fmod(angle + 4 * M_PI, M_PI / 8) < M_PI / 16;
    return shaded(kAmber, (ray ? 1.08 : 0.92) - 0.25 * y / kH);
}

// Strategy: a strip of board with the horde on the left and the cops on the right.
Rgba strategy(double x, double y) {
    const int col = static_cast<int>(x / 14), row = static_cast<int>((y - 0) / 14);
    const double cx = col * 14 + 7, cy = row * 14 + 7;
    const bool piece = std::hypot(x - cx, y - cy) < 5 && (col + row) % 3 == 0;
    if (piece && col < 9) return kHorde;
    if (piece && col > 13) return kCops;
    if (piece && col == 11 && row == 1) return kAmber;  // the mayor between them
    if (std::fmod(x, 14) < 1 || std::fmod(y, 14) < 1) return shaded(kRim, 1.6);
    const bool light = (col + row) % 2 == 0;
    return shaded(light ? Rgba{150, 132, 96, 255} : Rgba{120, 102, 72, 255}, 1.0 - 0.2 * y / kH);
}

// The galleon: a ship with three sails on the waves under an evening sky.
Rgba galleon(double x, double y) {
    const double wave = 31 + 2.5 * std::sin(x / 9) + 1.5 * std::sin(x / 4.3 + 1);
    const double shipX = 170;
    // Hull: a trapezoid resting on the water.
    if (y > 24 && y < 32 && std::abs(x - shipX) < 34 - (y - 24) * 1.2) return Rgba{92, 58, 30, 255};
    // Masts and sails.
    for (double mast : {shipX - 18, shipX, shipX + 18}) {
        if (std::abs(x - mast) < 0.8 && y > 4 && y <= 24) return Rgba{70, 44, 24, 255};
        const double top = mast == shipX ? 5 : 8;
        if (y > top && y < 22 && std::abs(x - mast) < 3 + (y - top) * 0.45) return kInk;
    }
    if (y > wave) return shaded(kCops, 0.75 + 0.15 * std::sin(x / 3 + y));
    const double t = y / 30;  // sky from amber at the top to pale at the horizon
    return {static_cast<uint8_t>(196 + 40 * t), static_cast<uint8_t>(124 + 90 * t), static_cast<uint8_t>(36 + 150 * t), 255};
}

const std::pair<const char*, Painter> kBanners[] = {{"picks", picks}, {"strategy", strategy}, {"galleon", galleon}};

}  // namespace

std::string BannerPictures::pathOf(const std::string& name) { return "images/banners/" + name + ".png"; }

std::optional<std::string> BannerPictures::png(const std::string& name) {
    static DrawnPicture drawn[std::size(kBanners)];
    for (size_t i = 0; i < std::size(kBanners); ++i) {
        if (name != kBanners[i].first) continue;
        const Painter& painter = kBanners[i].second;
        return drawn[i].png([&] {
            return encodePng(kWidth, kHeight, [&](uint32_t px, uint32_t py) -> Rgba {
                // A one-pixel dark rim at the top and the bottom separates the banner from the rows beside it.
                if (py == 0 || py == kHeight - 1) return kRim;
                return painter(px + 0.5, py + 0.5);
            });
        });
    }
    return std::nullopt;
}

}  // namespace gw::server
