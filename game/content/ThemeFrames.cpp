/*
 * Turns the atlas's frame names into the index tables that the board sprites animate from.
 * FillThemeFrames goes through the figure sets, gets a FigureFrames of pointers for each from
 * cop() or zombie(), and has figure() write through those pointers into the ThemeFrames arrays.
 * The names are put together from a set prefix, a direction and a number, so they must match the
 * atlas exactly. The delay tables are constant and run parallel to the frame tables, one entry a
 * frame.
 */
#include "game/content/ThemeFrames.h"

#include <string>

namespace gw {

ThemeFrames themeFrames{};

const int curserdelay[2] = {450, 450};
// The long delays fall on frames 1 and 3, the two stepping images that walk() puts there; a full
// cycle lasts 600 here and 900 for the zombies.
const int walkdelayscop[4] = {100, 200, 100, 200};
const int walkdelayszom[4] = {150, 300, 150, 300};
const int copatkdelays[3] = {150, 150, 150};
const int zomatkdelays[3] = {200, 200, 200};
const int diecopdelays[8] = {120, 120, 120, 120, 120, 120, 120, 120};
const int zomdeathdelays[8] = {120, 120, 120, 120, 120, 120, 120, 120};
const int deathclouddelays[7] = {110, 110, 110, 110, 110, 110, 110};

namespace {

// Three images make a cycle of four: 0, 1, 0, 2, with image 0 between the two steps.
void walk(const SpriteSheet& sheet, const std::string& prefix, const std::string& dir, int out[4]) {
    const std::string base = prefix + dir + "_";
    out[0] = sheet.IndexOf(base + "0");
    out[1] = sheet.IndexOf(base + "1");
    out[2] = sheet.IndexOf(base + "0");
    out[3] = sheet.IndexOf(base + "2");
}

// `order` gives the image number for each of the three frames, so an image can be shown twice: {0,
// 0, 1} holds image 0 for two frames.
void attack(const SpriteSheet& sheet, const std::string& prefix, const std::string& dir, const int order[3],
            int out[3]) {
    for (int i = 0; i < 3; ++i) out[i] = sheet.IndexOf(prefix + dir + "_atk_" + std::to_string(order[i]));
}

void figure(const SpriteSheet& sheet, const std::string& walkPrefix, const std::string& atkPrefix, bool cop,
            const FigureFrames& f) {
    walk(sheet, walkPrefix, "up", f.northWalk);
    walk(sheet, walkPrefix, "down", f.southWalk);
    walk(sheet, walkPrefix, "left", f.westWalk);
    const int plain[3] = {0, 1, 2};
    const int copNorth[3] = {0, 0, 1};
    const int zombieWest[3] = {0, 1, 0};
    attack(sheet, atkPrefix, "up", cop ? copNorth : plain, f.northAttack);
    attack(sheet, atkPrefix, "down", plain, f.southAttack);
    attack(sheet, atkPrefix, "left", cop ? plain : zombieWest, f.westAttack);
    // Dying has no images of its own: the figure turns through its four standing frames, and i % 4
    // takes it round twice in eight frames.
    const char* spin[4] = {"down_0", "left_0", "up_0", "right_0"};
    for (int i = 0; i < 8; ++i) f.death[i] = sheet.IndexOf(walkPrefix + spin[i % 4]);
}

}  // namespace

// The pointers lead into this object's arrays, so they are valid only as long as it lives. Any set
// but 1 gives set 0.
FigureFrames ThemeFrames::cop(int set) {
    if (set == 1)
        return {northwalkcop1, southwalkcop1, westwalkcop1, northatkcop1, southatkcop1, westatkcop1, diecop1};
    return {northwalkcop, southwalkcop, westwalkcop, northatkcop, southatkcop, westatkcop, diecop};
}

FigureFrames ThemeFrames::zombie(int set) {
    switch (set) {
        // The death tables count from 1, so set 1 goes with zomdeath2.
        case 1: return {northwalkzom1, southwalkzom1, westwalkzom1, northatkzom1, southatkzom1, westatkzom1, zomdeath2};
        case 2: return {northwalkzom2, southwalkzom2, westwalkzom2, northatkzom2, southatkzom2, westatkzom2, zomdeath3};
        case 3: return {northwalkzom3, southwalkzom3, westwalkzom3, northatkzom3, southatkzom3, westatkzom3, zomdeath4};
        default: return {northwalkzom, southwalkzom, westwalkzom, northatkzom, southatkzom, westatkzom, zomdeath1};
    }
}

void FillThemeFrames(const SpriteSheet& sheet, ThemeFrames& frames) {
    figure(sheet, "girl_", "girl_", true, frames.cop(0));
    // This set's walking names have two underscores after the prefix and its attack names one,
    // hence the separate prefixes.
    figure(sheet, "copm__", "copm_", true, frames.cop(1));
    for (int i = 0; i < 4; ++i) {
        const std::string prefix = "zom" + std::to_string(i + 1) + "_";
        figure(sheet, prefix, prefix, false, frames.zombie(i));
    }
    walk(sheet, "mayor_", "up", frames.northwalkmayor);
    walk(sheet, "mayor_", "down", frames.southwalkmayor);
    walk(sheet, "mayor_", "left", frames.westwalkmayor);
    frames.curserframes[0] = sheet.IndexOf("selector0");
    frames.curserframes[1] = sheet.IndexOf("selector1");
    for (int i = 0; i < 7; ++i) frames.deathcloudframes[i] = sheet.IndexOf("explosion_" + std::to_string(i));
}

}  // namespace gw
