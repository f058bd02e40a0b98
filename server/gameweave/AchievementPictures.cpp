#include "server/gameweave/AchievementPictures.h"

#include <cmath>
#include <cstdlib>

#include "server/gameweave/DrawnPicture.h"
#include "server/gameweave/PictureDrawing.h"
#include "server/gameweave/PngWriter.h"

namespace gw::server {
namespace {

enum class Sign { Badge, Hand, EmptyBoard, Globe, Crown, Pair };

struct Picture {
    int64_t id;
    Rgba ground;
    Sign sign;
};

const Picture kPictures[] = {
    {550472, kHorde, Sign::Hand},       {550482, kCops, Sign::Badge},  {550492, kCops, Sign::EmptyBoard},
    {550502, kAmber, Sign::Globe},     {550512, kHorde, Sign::EmptyBoard}, {550522, kAmber, Sign::Crown},
    {550532, kAmber, Sign::Pair},
};

constexpr uint32_t kSize = 64;

bool inSign(Sign sign, double x, double y) {
    // x and y from -1 to 1 over the picture's middle.
    const double r = std::hypot(x, y);
    switch (sign) {
        case Sign::Badge:  // a five-pointed star
            return inStar(x, y, 0, 0, 0.38, 0.66);
        case Sign::Hand: {  // a palm with four fingers reaching up
            if (y > -0.05 && y < 0.6 && std::abs(x) < 0.42) return true;
            for (double finger : {-0.33, -0.11, 0.11, 0.33})
                if (std::abs(x - finger) < 0.08 && y > -0.65 && y <= -0.05) return true;
            return std::abs(x + 0.55) < 0.09 && y > 0.0 && y < 0.35;  // the thumb
        }
        case Sign::EmptyBoard: {  // a board's grid with a cross through it
            const bool grid = std::abs(x) < 0.7 && std::abs(y) < 0.7 &&
                              (std::fmod(std::abs(x) + 0.035, 0.35) < 0.07 || std::fmod(std::abs(y) + 0.035, 0.35) < 0.07);
            const bool cross = std::abs(x) < 0.75 && (std::abs(x - y) < 0.1 || std::abs(x + y) < 0.1);
            return grid || cross;
        }
        case Sign::Globe:  // a ring with an equator and two meridians
            return (r > 0.58 && r < 0.7) ||
                   (r < 0.62 && (std::abs(y) < 0.05 || std::abs(x) < 0.05 || std::abs(std::hypot(x / 0.3, y / 0.62) - 1) < 0.12));
        case Sign::Crown:  // three points over a band
            if (y > 0.15 && y < 0.45 && std::abs(x) < 0.6) return true;
            for (double point : {-0.45, 0.0, 0.45})
                if (y <= 0.15 && y > -0.5 && std::abs(x - point) < 0.18 * (y + 0.5) / 0.65) return true;
            return false;
        case Sign::Pair:  // two players side by side
            for (double centre : {-0.35, 0.35}) {
                if (std::hypot(x - centre, y + 0.3) < 0.2) return true;
                if (std::abs(x - centre) < 0.28 && y > 0.0 && y < 0.6) return true;
            }
            return false;
    }
    return false;
}

// The PNG of `picture`: its sign in ink on its ground, within a rim.
std::string drawAchievement(const Picture& picture) {
    return encodePng(kSize, kSize, [&](uint32_t px, uint32_t py) -> Rgba {
        const double x = (px + 0.5) / kSize * 2 - 1, y = (py + 0.5) / kSize * 2 - 1;
        const double corner = std::max(std::abs(x), std::abs(y));
        if (corner > 0.94) return kRim;
        if (inSign(picture.sign, x / 0.8, y / 0.8)) return kInk;
        // The ground darkens towards the bottom, as the game's buttons do.
        const double shade = 1.0 - 0.25 * (y + 1) / 2;
        return {static_cast<uint8_t>(picture.ground[0] * shade), static_cast<uint8_t>(picture.ground[1] * shade),
                static_cast<uint8_t>(picture.ground[2] * shade), 255};
    });
}

}  // namespace

std::string AchievementPictures::pathOf(int64_t id) { return "images/achievements/" + std::to_string(id) + ".png"; }

std::optional<std::string> AchievementPictures::png(int64_t id) {
    static DrawnPicture drawn[std::size(kPictures)];
    for (size_t i = 0; i < std::size(kPictures); ++i)
        if (kPictures[i].id == id) return drawn[i].png([&] { return drawAchievement(kPictures[i]); });
    return std::nullopt;
}

}  // namespace gw::server
