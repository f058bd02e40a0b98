#pragma once
// The animation frame tables of every board figure: indexes into the board atlas (ThemeAtlas) found
// by frame name, with the constant display times of each kind of animation.

#include "game/sprites/SpriteSheet.h"

namespace gw {

// One figure set's tables, as the sprite set-up and the loader walk them: walking 4 frames a
// direction, attacks 3, dying 8. Points into ThemeFrames.
struct FigureFrames {
    int* northWalk;
    int* southWalk;
    int* westWalk;
    int* northAttack;
    int* southAttack;
    int* westAttack;
    int* death;
};

struct ThemeFrames {
    // Defenders, set 0 ("girl_") and set 1 ("copm__", attacks "copm_").
    int northwalkcop[4], southwalkcop[4], westwalkcop[4];
    int northatkcop[3], southatkcop[3], westatkcop[3];
    int diecop[8];
    int northwalkcop1[4], southwalkcop1[4], westwalkcop1[4];
    int northatkcop1[3], southatkcop1[3], westatkcop1[3];
    int diecop1[8];
    // The king ("mayor_"): walking only.
    int northwalkmayor[4], southwalkmayor[4], westwalkmayor[4];
    // Attackers, sets 0 to 3 ("zom1_" to "zom4_").
    int northwalkzom[4], southwalkzom[4], westwalkzom[4];
    int northatkzom[3], southatkzom[3], westatkzom[3];
    int zomdeath1[8];
    int northwalkzom1[4], southwalkzom1[4], westwalkzom1[4];
    int northatkzom1[3], southatkzom1[3], westatkzom1[3];
    int zomdeath2[8];
    int northwalkzom2[4], southwalkzom2[4], westwalkzom2[4];
    int northatkzom2[3], southatkzom2[3], westatkzom2[3];
    int zomdeath3[8];
    int northwalkzom3[4], southwalkzom3[4], westwalkzom3[4];
    int northatkzom3[3], southatkzom3[3], westatkzom3[3];
    int zomdeath4[8];
    int curserframes[2];
    int deathcloudframes[7];

    // The tables of defender set 0 or 1, and of attacker set 0 to 3.
    FigureFrames cop(int set);
    FigureFrames zombie(int set);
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
