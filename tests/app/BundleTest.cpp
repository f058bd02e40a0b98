// The game's bundle holds every file and name that the game looks up, in the formats its loaders
// read: sprite sheets, bitmap fonts, textures, sound cues, music and the intro frames.

#include <gtest/gtest.h>
#include <sndfile.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "BundleFormats.h"

namespace fs = std::filesystem;
using namespace bundle;

namespace {

fs::path bundleDir() {
    const char* dir = std::getenv("GW_BUNDLE_DIR");
    return dir ? fs::path(dir) : fs::path(GW_CONTACT_SHEET).parent_path() / ".." / ".." / "assets";
}

struct Atlas {
    Sheet sheet;
    Image image;
};

Atlas loadAtlas(const std::string& name) {
    auto bytes = readFile(bundleDir() / (name + ".dat"));
    auto sheet = parseSheet(bytes);
    auto image = decodePng(bundleDir() / (name + ".png"));
    EXPECT_TRUE(sheet.has_value()) << name << ".dat does not parse";
    EXPECT_TRUE(image.has_value()) << name << ".png does not decode";
    return {sheet.value_or(Sheet{}), image.value_or(Image{})};
}

// A figure set as the board's frame tables name it: walking and facing frames under one prefix,
// attack frames under another (none for the mayor).
struct FigureSet {
    std::string walk;
    std::string attack;
    bool defender;
};

const std::vector<FigureSet>& figureSets() {
    static const std::vector<FigureSet> sets = {
        {"girl_", "girl_", true}, {"copm__", "copm_", true}, {"mayor_", "", true},
        {"zom1_", "zom1_", false}, {"zom2_", "zom2_", false}, {"zom3_", "zom3_", false},
        {"zom4_", "zom4_", false},
    };
    return sets;
}

// Every frame of one set in the order the board plays them: walks north, south, west (the east
// walk mirrors the west one), the east facing frame, the attacks, and the dying spin.
std::vector<std::string> figureFrames(const FigureSet& set) {
    std::vector<std::string> names;
    for (const char* dir : {"up", "down", "left"})
        for (int f : {0, 1, 0, 2}) names.push_back(set.walk + dir + "_" + std::to_string(f));
    names.push_back(set.walk + "right_0");
    if (!set.attack.empty()) {
        const std::string a = set.attack;
        if (set.defender) {
            for (const char* n : {"up_atk_0", "up_atk_0", "up_atk_1"}) names.push_back(a + n);
        } else {
            for (const char* n : {"up_atk_0", "up_atk_1", "up_atk_2"}) names.push_back(a + n);
        }
        for (const char* n : {"down_atk_0", "down_atk_1", "down_atk_2"}) names.push_back(a + n);
        if (set.defender) {
            for (const char* n : {"left_atk_0", "left_atk_1", "left_atk_2"}) names.push_back(a + n);
        } else {
            for (const char* n : {"left_atk_0", "left_atk_1", "left_atk_0"}) names.push_back(a + n);
        }
    }
    for (int turn = 0; turn < 2; ++turn)
        for (const char* dir : {"down_0", "left_0", "up_0", "right_0"}) names.push_back(set.walk + dir);
    return names;
}

std::vector<std::string> inGameNames() {
    std::vector<std::string> names = {"selector0", "selector1", "copwin",   "zombielose", "zombiewin",
                                      "copslose",  "coplose",   "help1",    "help2",      "help3"};
    for (int i = 0; i <= 6; ++i) names.push_back("explosion_" + std::to_string(i));
    for (const auto& set : figureSets()) {
        auto frames = figureFrames(set);
        names.insert(names.end(), frames.begin(), frames.end());
    }
    return names;
}

std::vector<std::string> menuNames() {
    return {"background", "mpSlotScreen", "widebutton", "mainMenu",    "back",     "forward",
            "mmResume",   "mmNewgame",    "mmSettings", "mmLeaderboards", "mmHelp", "mmMultiplayer",
            "zomMP",      "copsMP",       "mayorOptions", "surrender", "manic",    "settings",
            "cancel",     "mmCarousel",   "mpEmpty",    "mpFilled"};
}

bool hasInk(const Image& img, const Rect& r) {
    for (int y = r.y; y < r.y + r.h; ++y)
        for (int x = r.x; x < r.x + r.w; ++x)
            if (img.alpha(x, y) > 32) return true;
    return false;
}

bool opaque(const Image& img, const Rect& r) {
    for (int y = r.y; y < r.y + r.h; ++y)
        for (int x = r.x; x < r.x + r.w; ++x)
            if (img.alpha(x, y) != 255) return false;
    return true;
}

bool inside(const Image& img, const Rect& r) {
    return r.x >= 0 && r.y >= 0 && r.w > 0 && r.h > 0 && r.x + r.w <= img.width && r.y + r.h <= img.height;
}

} // namespace

TEST(BundleReaders, ReadTheFormatsAndRejectTruncatedFiles) {
    // Two records named "a" (with its zero) and "a": the later one wins, both rectangles stay.
    std::vector<uint8_t> sheet = {2, 0, 0, 0, 2, 0, 0, 0, 'a', 0, 1, 0, 0, 0, 2, 0, 0, 0, 3, 0, 0, 0, 4, 0, 0, 0,
                                  1, 0, 0, 0, 'a', 5, 0, 0, 0, 6, 0, 0, 0, 7, 0, 0, 0, 8, 0, 0, 0};
    auto parsed = parseSheet(sheet);
    ASSERT_TRUE(parsed);
    ASSERT_EQ(parsed->rects.size(), 2u);
    EXPECT_EQ(parsed->names.at("a"), 1);
    EXPECT_EQ(parsed->rects[0].w, 3);
    sheet.pop_back();
    EXPECT_FALSE(parseSheet(sheet));

    std::vector<uint8_t> font = {1, 0, 0, 0, 'F', 9, 0, 0, 0, 7, 0, 0, 0, 1, 0, 0, 0, 'T', 0, 0, 0, 0,
                                 4, 0, 0, 0, 4, 0, 0, 0, 1, 0, 0, 0, 'A', 0, 0, 10, 20, 5, 6, 7, 0xFE, 1, 0, 0, 0,
                                 1, 0, 0, 0, 'A', 'V', 0xFF};
    auto f = parseFont(font);
    ASSERT_TRUE(f);
    EXPECT_EQ(f->texture, "T");
    EXPECT_EQ(f->glyphs.at('A').xOffset, -2);
    EXPECT_EQ(f->glyphs.at('A').flags, 1u);
    EXPECT_EQ(f->kerning.at('A').at('V'), -1);
    font.pop_back();
    EXPECT_FALSE(parseFont(font));
}

TEST(GameBundle, AtlasesHoldEveryFrameTheGameLooksUpWithinOnePowerOfTwoTexture) {
    struct Case {
        std::string atlas;
        std::vector<std::string> names;
    };
    for (const auto& c : {Case{"InGameAtlas", inGameNames()}, Case{"menuAtlas", menuNames()}}) {
        SCOPED_TRACE(c.atlas);
        Atlas atlas = loadAtlas(c.atlas);
        const Image& img = atlas.image;
        // A texture larger than 1024 is halved on loading, which would break every source rectangle.
        EXPECT_LE(img.width, 1024);
        EXPECT_LE(img.height, 1024);
        EXPECT_TRUE(isPowerOfTwo(img.width) && isPowerOfTwo(img.height)) << img.width << "x" << img.height;
        for (const auto& name : c.names) {
            auto it = atlas.sheet.names.find(name);
            // A missing name would silently show the sheet's first frame.
            ASSERT_TRUE(it != atlas.sheet.names.end()) << "missing frame " << name;
            const Rect& r = atlas.sheet.rects[it->second];
            ASSERT_TRUE(inside(img, r)) << name << " lies outside the texture";
            EXPECT_TRUE(hasInk(img, r)) << name << " is empty";
        }
        // Frames may share one rectangle under two names, but never overlap in part: a frame
        // would show a slice of its neighbour.
        const auto& rects = atlas.sheet.rects;
        for (size_t i = 0; i < rects.size(); ++i)
            for (size_t j = i + 1; j < rects.size(); ++j) {
                const Rect &a = rects[i], &b = rects[j];
                bool same = a.x == b.x && a.y == b.y && a.w == b.w && a.h == b.h;
                bool apart = a.x + a.w <= b.x || b.x + b.w <= a.x || a.y + a.h <= b.y || b.y + b.h <= a.y;
                EXPECT_TRUE(same || apart) << "records " << i << " and " << j << " overlap";
            }
    }
}

TEST(GameBundle, FramesOfOneFigureShareOneSizeAndStandInTheBoardSquare) {
    Atlas atlas = loadAtlas("InGameAtlas");
    for (const auto& set : figureSets()) {
        std::set<std::pair<int, int>> sizes;
        for (const auto& name : figureFrames(set)) {
            auto it = atlas.sheet.names.find(name);
            ASSERT_TRUE(it != atlas.sheet.names.end()) << name;
            const Rect& r = atlas.sheet.rects[it->second];
            sizes.insert({r.w, r.h});
        }
        // One size per set keeps a figure from jumping as its frames change; the board draws a
        // figure 1 or 2 points left of its 34-point square and 15 points above it.
        ASSERT_EQ(sizes.size(), 1u) << set.walk << " frames differ in size";
        auto [w, h] = *sizes.begin();
        EXPECT_LE(w, 40) << set.walk;
        EXPECT_LE(h, 50) << set.walk;
        EXPECT_GE(h, 34) << set.walk;
        // A standing or walking figure keeps to its own square, so the piece in front of it does
        // not hide it and the top row stays on the board: nothing solid more than 3 pixels above
        // the square, bar the mayor's top hat.
        const int highest = set.walk == "mayor_" ? 15 - 10 : 15 - 3;
        for (const auto& name : figureFrames(set)) {
            if (name.find("_atk_") != std::string::npos) continue;
            const Rect& r = atlas.sheet.rects[atlas.sheet.names.at(name)];
            for (int y = 0; y < highest; ++y)
                for (int x = 0; x < r.w; ++x)
                    ASSERT_LE(atlas.image.alpha(r.x + x, r.y + y), 64)
                        << name << " reaches row " << y << " of its picture";
        }
    }
}

TEST(GameBundle, MenuAtlasIsOpaqueWhereTheVeilAndTheBandAreCut) {
    Atlas atlas = loadAtlas("menuAtlas");
    const Image& img = atlas.image;
    ASSERT_EQ(img.height, 1024);
    // The whole-screen veil and the lobby's band are drawn in black from these areas; the band runs
    // past the bottom edge, where the texture's clamped last row stands in for it.
    EXPECT_TRUE(opaque(img, {229, 323, 480, 320}));
    EXPECT_TRUE(opaque(img, {434, 866, 480, img.height - 866}));
}

TEST(GameBundle, PicturesStayOnTheScreenWhereTheGameDrawsThem) {
    Atlas menu = loadAtlas("menuAtlas");
    Atlas game = loadAtlas("InGameAtlas");
    auto rect = [](const Atlas& a, const std::string& name) { return a.sheet.rects[a.sheet.names.at(name)]; };
    // Drawn over the whole screen; the board's picture in an unblended batch, so it must be opaque.
    for (const char* name : {"background", "mpSlotScreen"}) {
        Rect r = rect(menu, name);
        EXPECT_EQ(r.w, 480) << name;
        EXPECT_EQ(r.h, 320) << name;
        EXPECT_TRUE(opaque(menu.image, r)) << name;
    }
    for (const char* name : {"help1", "help2", "help3"}) {
        Rect r = rect(game, name);
        EXPECT_EQ(r.w, 480) << name;
        EXPECT_EQ(r.h, 320) << name;
    }
    // Buttons placed at their own picture size by their top-left corner.
    struct Placed {
        const char* name;
        int x, y;
    };
    for (const Placed& p : {Placed{"mmResume", 20, 20}, Placed{"mmNewgame", 180, 20}, Placed{"mmSettings", 340, 20},
                            Placed{"mmLeaderboards", 20, 180}, Placed{"mmHelp", 180, 180},
                            Placed{"mmMultiplayer", 340, 180}, Placed{"back", 20, 268}, Placed{"back", 396, 265},
                            Placed{"back", 410, 268}}) {
        Rect r = rect(menu, p.name);
        EXPECT_LE(p.x + r.w, 480) << p.name;
        EXPECT_LE(p.y + r.h, 320) << p.name;
    }
    Rect fwd = rect(menu, "forward");
    EXPECT_LE(268 + fwd.h, 320);
    // The main-menu buttons stand in a 160-point grid and must not overlap.
    Rect tile = rect(menu, "mmResume");
    EXPECT_LE(tile.w, 160);
    EXPECT_LE(tile.h, 160);
    // Side pictures stand on the bottom edge; the options picture ends before the labels at x 222.
    EXPECT_LE(rect(menu, "zomMP").h, 320);
    EXPECT_LE(rect(menu, "copsMP").h, 320);
    EXPECT_LE(rect(menu, "mayorOptions").w, 222);
    // The wide button is drawn 435 points wide from x = 240 - width / 2 on the game-type and
    // multiplayer screens, and at its own size at y 224 on the confirmation screen.
    Rect wide = rect(menu, "widebutton");
    EXPECT_LE(240 - wide.w / 2 + 435, 480);
    EXPECT_GE(240 - wide.w / 2, 0);
    EXPECT_LE(224 + wide.h, 320);
    // End-of-game pictures are centred on the screen.
    for (const char* name : {"copwin", "zombielose", "zombiewin", "copslose", "coplose"}) {
        Rect r = rect(game, name);
        EXPECT_LE(r.w, 480) << name;
        EXPECT_LE(r.h, 320) << name;
    }
}

TEST(GameBundle, FontsHoldEveryPrintableCharacterOnTheirGlyphPage) {
    std::vector<int> lineHeights;
    for (const char* name : {"PericlesB18", "PericlesB12", "pericles8x"}) {
        SCOPED_TRACE(name);
        auto font = parseFont(readFile(bundleDir() / (std::string(name) + ".dat")));
        ASSERT_TRUE(font) << "font file does not parse";
        EXPECT_NE(font->width, 0u);
        EXPECT_NE(font->height, 0u);
        auto page = decodePng(bundleDir() / (font->texture + ".png"));
        ASSERT_TRUE(page) << "glyph page " << font->texture << " does not decode";
        EXPECT_TRUE(isPowerOfTwo(page->width) && isPowerOfTwo(page->height));
        EXPECT_LE(page->width, 1024);
        std::set<int> heights;
        for (int c = 32; c < 127; ++c) {
            auto it = font->glyphs.find(static_cast<char>(c));
            ASSERT_TRUE(it != font->glyphs.end()) << "no glyph for '" << static_cast<char>(c) << "'";
            const Glyph& g = it->second;
            EXPECT_GT(g.advance, 0) << static_cast<char>(c);
            if (c == ' ') continue;
            Rect r{g.x, g.y, g.w, g.h};
            ASSERT_TRUE(inside(*page, r)) << static_cast<char>(c);
            EXPECT_TRUE(hasInk(*page, r)) << static_cast<char>(c);
            heights.insert(g.h);
        }
        // Glyphs have no vertical offset, so every glyph box must start at the line's top.
        EXPECT_EQ(heights.size(), 1u);
        if (!heights.empty()) lineHeights.push_back(*heights.begin());
    }
    ASSERT_EQ(lineHeights.size(), 3u);
    EXPECT_GT(lineHeights[0], lineHeights[1]);
    EXPECT_GT(lineHeights[1], lineHeights[2]);
}

TEST(GameBundle, SoundCuesDecodeAsMono16BitPcmAt22050) {
    for (const char* name : {"ms1", "MAIN_MENU_CONFIRM", "ZOMBIE_GROAN_1", "COP_ATTACK_3", "ZOMBIE_ATTACK_2",
                             "BRAINLOAF_WIN_TUNE", "BRAINLOAF_LOSE_LAUGH", "COP_WALK_1", "COP_WALK_2",
                             "ZOMBIE_WALK_1", "ZOMBIE_WALK_2", "COP_ZOMBIE_DIE_A", "GUN_COCK", "logo"}) {
        SCOPED_TRACE(name);
        fs::path path = bundleDir() / (std::string(name) + ".caff");
        SF_INFO info{};
        SNDFILE* f = sf_open(path.c_str(), SFM_READ, &info);
        ASSERT_NE(f, nullptr) << sf_strerror(nullptr);
        EXPECT_EQ(info.samplerate, 22050);
        EXPECT_EQ(info.channels, 1);
        EXPECT_EQ(info.format & SF_FORMAT_TYPEMASK, SF_FORMAT_CAF);
        EXPECT_EQ(info.format & SF_FORMAT_SUBMASK, SF_FORMAT_PCM_16);
        std::vector<short> decoded(static_cast<size_t>(info.frames));
        sf_count_t got = sf_readf_short(f, decoded.data(), info.frames);
        sf_close(f);
        ASSERT_EQ(got, info.frames);
        ASSERT_GT(got, 22050 / 20) << "shorter than 50 ms";
        // The engine hands the data chunk's bytes to the mixer unchanged as little-endian 16-bit
        // samples, so those raw bytes must be the very samples the reference decoder hears.
        auto caf = parseCaf(readFile(path));
        ASSERT_TRUE(caf);
        EXPECT_EQ(caf->formatId, "lpcm");
        EXPECT_EQ(caf->formatFlags & 1u, 0u) << "float samples";
        EXPECT_EQ(caf->formatFlags & 2u, 2u) << "big-endian samples";
        EXPECT_EQ(caf->bits, 16u);
        EXPECT_EQ(caf->channels, 1u);
        EXPECT_EQ(caf->sampleRate, 22050.0);
        ASSERT_EQ(caf->samples.size(), decoded.size());
        EXPECT_TRUE(std::equal(decoded.begin(), decoded.end(), caf->samples.begin()));
        int peak = 0;
        for (short s : decoded) peak = std::max(peak, std::abs(static_cast<int>(s)));
        EXPECT_GT(peak, 32767 / 10) << "nearly silent";
        EXPECT_LT(peak, 32767) << "clipped";
    }
}

TEST(GameBundle, MusicDecodesAsALoopOfAtLeastHalfAMinute) {
    fs::path path = bundleDir() / "8bit.mp3";
    SF_INFO info{};
    SNDFILE* f = sf_open(path.c_str(), SFM_READ, &info);
    ASSERT_NE(f, nullptr) << sf_strerror(nullptr);
    EXPECT_EQ(info.format & SF_FORMAT_TYPEMASK, SF_FORMAT_MPEG);
    EXPECT_GE(info.frames / info.samplerate, 30);
    std::vector<float> block(4096 * static_cast<size_t>(info.channels));
    float peak = 0;
    sf_count_t got;
    while ((got = sf_readf_float(f, block.data(), 4096)) > 0)
        for (sf_count_t i = 0; i < got * info.channels; ++i) peak = std::max(peak, std::abs(block[static_cast<size_t>(i)]));
    sf_close(f);
    EXPECT_GT(peak, 0.2f);
}

TEST(GameBundle, TexturesIntroFramesAndSliderImagesDecode) {
    // Textures loaded on their own: power-of-two sizes keep them from being stretched on loading.
    for (const char* name : {"glowtile", "start", "titleSplash2"}) {
        auto img = decodePng(bundleDir() / (std::string(name) + ".png"));
        ASSERT_TRUE(img) << name;
        EXPECT_TRUE(isPowerOfTwo(img->width) && isPowerOfTwo(img->height)) << name;
        EXPECT_TRUE(hasInk(*img, {0, 0, img->width, img->height})) << name;
    }
    // The title is drawn into 512 x 512 points, of which the screen shows the top-left corner.
    auto title = decodePng(bundleDir() / "titleSplash2.png");
    ASSERT_TRUE(title);
    EXPECT_EQ(title->width, 512);
    EXPECT_EQ(title->height, 512);
    EXPECT_TRUE(opaque(*title, {0, 0, 480, 320}));
    for (int i = 1; i <= 17; ++i) {
        char name[16];
        std::snprintf(name, sizeof name, "cp%02i.png", i);
        auto img = decodePng(bundleDir() / name);
        ASSERT_TRUE(img) << name;
        EXPECT_EQ(img->width, 480) << name;
        EXPECT_EQ(img->height, 320) << name;
    }
    // The slider's tracks are stretched from a 9-pixel left cap, so they need a column past it.
    for (const char* name : {"bluetrack", "whitetrack", "whiteslide"}) {
        auto img = decodePng(bundleDir() / (std::string(name) + ".png"));
        ASSERT_TRUE(img) << name;
        if (std::string(name) != "whiteslide") {
            EXPECT_GT(img->width, 9) << name;
        }
    }
}

// Not a check: lays every figure frame out in playing order (one row a set, the cursor and the
// capture cloud last), three times enlarged, for a person to look at.
TEST(GameBundle, ContactSheetOfFigureFrames) {
    Atlas atlas = loadAtlas("InGameAtlas");
    const int scale = 3, cellW = 42, cellH = 88;
    std::vector<std::vector<std::string>> rows;
    for (const auto& set : figureSets()) rows.push_back(figureFrames(set));
    std::vector<std::string> extras = {"selector0", "selector1"};
    for (int i = 0; i <= 6; ++i) extras.push_back("explosion_" + std::to_string(i));
    rows.push_back(extras);
    size_t cols = 0;
    for (const auto& r : rows) cols = std::max(cols, r.size());
    Image sheet;
    sheet.width = static_cast<int>(cols) * cellW * scale;
    sheet.height = static_cast<int>(rows.size()) * cellH * scale;
    sheet.rgba.assign(static_cast<size_t>(sheet.width) * sheet.height * 4, 0);
    for (int y = 0; y < sheet.height; ++y)
        for (int x = 0; x < sheet.width; ++x) {
            bool light = ((x / (cellW * scale)) + (y / (cellH * scale))) % 2 == 0;
            uint8_t* p = &sheet.rgba[(static_cast<size_t>(y) * sheet.width + x) * 4];
            p[0] = light ? 150 : 120, p[1] = light ? 140 : 112, p[2] = light ? 118 : 95, p[3] = 255;
        }
    for (size_t row = 0; row < rows.size(); ++row)
        for (size_t col = 0; col < rows[row].size(); ++col) {
            auto it = atlas.sheet.names.find(rows[row][col]);
            ASSERT_TRUE(it != atlas.sheet.names.end()) << rows[row][col];
            const Rect& r = atlas.sheet.rects[it->second];
            ASSERT_TRUE(inside(atlas.image, r));
            for (int y = 0; y < r.h * scale && y < cellH * scale; ++y)
                for (int x = 0; x < r.w * scale && x < cellW * scale; ++x) {
                    const uint8_t* s =
                        &atlas.image.rgba[(static_cast<size_t>(r.y + y / scale) * atlas.image.width + r.x + x / scale) * 4];
                    uint8_t* d = &sheet.rgba[(static_cast<size_t>(row * cellH * scale + y) * sheet.width +
                                              col * cellW * scale + x) * 4];
                    for (int k = 0; k < 3; ++k) d[k] = static_cast<uint8_t>((s[k] * s[3] + d[k] * (255 - s[3])) / 255);
                }
        }
    ASSERT_TRUE(writePng(GW_CONTACT_SHEET, sheet)) << GW_CONTACT_SHEET;
    std::printf("figure contact sheet: %s\n", GW_CONTACT_SHEET);
}
