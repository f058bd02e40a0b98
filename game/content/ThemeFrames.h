#pragma once
// The animation frame tables of every board figure: indexes into the board atlas (ThemeAtlas) found
// by frame name, with the constant display times of each kind of animation.

#include "game/sprites/SpriteSheet.h"

namespace gw {

// One figure set's frames: walking 4 frames a direction, attacks 3, dying 8.
struct FigureFrames {
    int northWalk[4], southWalk[4], westWalk[4];
    int northAttack[3], southAttack[3], westAttack[3];
    int death[8];
};

struct ThemeFrames {
    FigureFrames cop[2];     // "girl_" (set 0), "copm__"/"copm_" (set 1)
    FigureFrames zombie[4];  // "zom1_" to "zom4_"
    int northwalkmayor[4], southwalkmayor[4], westwalkmayor[4];
    int curserframes[2];
    int deathcloudframes[7];
};

extern ThemeFrames themeFrames;

extern const int curserdelay[2];
extern const int walkdelayscop[4];
extern const int walkdelayszom[4];
extern const int copatkdelays[3];
extern const int zomatkdelays[3];
extern const int diecopdelays[8];
extern const int zomdeathdelays[8];
extern const int deathclouddelays[7];

// Fills `frames` from the frame names of `sheet` (a name the sheet lacks gives index 0).
void FillThemeFrames(const SpriteSheet& sheet, ThemeFrames& frames);

}  // namespace gw
