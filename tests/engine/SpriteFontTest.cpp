// Bitmap fonts: the bundle's three fonts, the font file's failures, pen arithmetic, white glyphs,
// kerning, and a golden frame of tinted text in each font.
#include <gtest/gtest.h>

#include "engine/font/SpriteFont.h"
#include "engine/texture/TextureController.h"
#include "tests/engine/EngineTest.h"
#include "tests/support/GoldenImage.h"

namespace {

// Writes font description files field by field, as the format lays them out.
class FontFileWriter {
public:
    // Lowest byte first whatever the machine's own order: 12 is written as 0C 00 00 00. Like the
    // other writers it returns the object, so a file can be written as one chain.
    FontFileWriter& u32(uint32_t v) {
        for (int i = 0; i < 4; ++i) bytes.push_back(static_cast<uint8_t>(v >> (8 * i)));
        return *this;
    }
    // A four-byte length and then the characters, with no terminator: page takes 8 bytes, 04 00 00
    // 00 and its four letters.
    FontFileWriter& text(const std::string& s) {
        u32(static_cast<uint32_t>(s.size()));
        bytes.insert(bytes.end(), s.begin(), s.end());
        return *this;
    }
    // The fixed start of a file; 12 and 9 come back as Metric1 and Metric2. The caller must go on
    // with the glyph count and its records, then the kerning count and its pairs.
    FontFileWriter& header(const std::string& page, uint32_t width = 16, uint32_t height = 16) {
        return text("Test").u32(12).u32(9).text(page).u32(0).u32(width).u32(height);
    }
    // One record is 13 bytes: the character, eight single bytes and the four-byte flags. A
    // negative offset is stored in two's complement, so -2 is written as FE.
    FontFileWriter& glyph(char c, uint8_t x, uint8_t y, uint8_t w, uint8_t h, uint8_t advance, int8_t xOffset,
                          uint32_t flags = 0) {
        bytes.push_back(static_cast<uint8_t>(c));
        for (uint8_t b : {uint8_t(0), uint8_t(0), x, y, w, h, advance, static_cast<uint8_t>(xOffset)}) bytes.push_back(b);
        return u32(flags);
    }
    // Three bytes, with the amount signed as in a glyph record: -1 is written as FF.
    FontFileWriter& kern(char first, char second, int8_t amount) {
        for (uint8_t b : {static_cast<uint8_t>(first), static_cast<uint8_t>(second), static_cast<uint8_t>(amount)})
            bytes.push_back(b);
        return *this;
    }
    std::vector<uint8_t> bytes;
};

// The test font: 'A' (x offset -2, advance 10), 'V', a white picture glyph '*', and 'B' twice (the
// later record counts); one kerning pair A then V of -1.
std::vector<uint8_t> testFont(const std::string& page = "page") {
    FontFileWriter w;
    // The 5 has to match the records that follow, with B counted twice. Otherwise the reader would
    // take glyph bytes for the kerning count or the other way round.
    w.header(page).u32(5);
    w.glyph('A', 0, 0, 4, 8, 10, -2).glyph('V', 4, 0, 4, 8, 6, 0).glyph('*', 8, 0, 4, 8, 5, 0, 1);
    w.glyph('B', 0, 0, 4, 8, 3, 0).glyph('B', 0, 8, 4, 8, 9, 1);
    w.u32(1).kern('A', 'V', -1);
    return w.bytes;
}

// Puts a small hand-written font and its white 16 by 16 page into a scratch bundle, so the
// expected positions can be worked out from the numbers in testFont.
class SpriteFontTest : public engine_test::EngineRenderTest {
protected:
    void SetUp() override {
        EngineRenderTest::SetUp();
        bundle = std::make_unique<engine_test::ScratchBundle>();
        bundle->writePng("page", engine_test::bandedImage(16, 16, {{255, 255, 255, 255}}));
        bundle->write("test.dat", testFont());
    }
    void TearDown() override {
        // Several tests call begin without end, so their queued quads are dropped here and do not
        // reach the next test.
        TextureController::getInstance()->clearRenderState();
        bundle.reset();
        EngineRenderTest::TearDown();
    }
    // Batches are kept by texture name, so this finds what the font queued on its own page.
    // Nothing has been drawn yet: the vertices can be read before end().
    const VertexInfo* queued(const SpriteFont& font) {
        return TextureController::getInstance()->queuedVertices(font.Texture()->glName);
    }
    std::unique_ptr<engine_test::ScratchBundle> bundle;
};

TEST_F(SpriteFontTest, ThePenMovesByAdvanceAndGlyphsSitAtTheirOffset) {
    SpriteFont font;
    ASSERT_TRUE(font.Load("test"));
    EXPECT_EQ(font.Metric1(), 12u);
    EXPECT_EQ(font.Metric2(), 9u);
    EXPECT_EQ(font.Texture()->referenceCount(), 1);
    const Color red{1, 0, 0, 1};
    TextureController::getInstance()->begin(true);
    font.DrawText("AV", Vector2(50, 10), red);
    const VertexInfo* q = queued(font);
    // Each glyph is queued as 6 vertices, two triangles, so V begins at index 6.
    ASSERT_EQ(q->count, 12u);
    EXPECT_EQ(q->vertices[0].x, 48);  // two left of the pen
    EXPECT_EQ(q->vertices[0].y, 10);
    // The offset of A shifts only the drawn quad: V lands at 50 + 10 = 60, not at 58.
    EXPECT_EQ(q->vertices[6].x, 60);  // the pen moved 10 from where it started
    EXPECT_EQ(q->vertices[5].y, 18);
    // The sum of the advances, 10 + 6; offsets and glyph widths take no part.
    EXPECT_EQ(font.MeasureString("AV"), 16);
    EXPECT_EQ(font.MeasureString(""), 0);
    EXPECT_EQ(font.MeasureString("B"), 9) << "the later record of a character wins";
    EXPECT_EQ(font.MeasureString("A?\n"), 10) << "characters without a glyph measure 0";
}

TEST_F(SpriteFontTest, KerningCountsOnlyWhenSwitchedOn) {
    SpriteFont font;
    ASSERT_TRUE(font.Load("test"));
    // A pair counts in one order only, and a pair or character the font does not list gives 0.
    EXPECT_EQ(font.CalcKern('A', 'V'), -1);
    EXPECT_EQ(font.CalcKern('V', 'A'), 0);
    EXPECT_EQ(font.CalcKern('Z', 'A'), 0);
    EXPECT_FALSE(font.Kerning());
    EXPECT_EQ(font.MeasureString("AV"), 16);
    font.SetKerning(true);
    // The pair takes 1 from the plain width: 10 - 1 + 6 = 15. Drawing has to agree with measuring,
    // so V starts at 50 + 10 - 1 = 59.
    EXPECT_EQ(font.MeasureString("AV"), 15);
    TextureController::getInstance()->begin(true);
    font.DrawText("AV", Vector2(50, 10), Color{1, 1, 1, 1});
    EXPECT_EQ(queued(font)->vertices[6].x, 59);
}

TEST_F(SpriteFontTest, PictureGlyphsStayWhiteAndEmptyTextDrawsNothing) {
    SpriteFont font;
    ASSERT_TRUE(font.Load("test"));
    TextureController* tc = TextureController::getInstance();
    tc->begin(true);
    font.DrawText("", Vector2(0, 0), Color{1, 0, 0, 1});
    font.DrawText("?\n", Vector2(0, 0), Color{1, 0, 0, 1});
    // Characters without a glyph do not even open a batch for the page.
    EXPECT_TRUE(tc->batchOrder().empty());
    font.DrawText("A*", Vector2(0, 0), Color{1, 0, 0, 1});
    const VertexInfo* q = queued(font);
    ASSERT_EQ(q->count, 12u);
    EXPECT_EQ(q->vertices[0].color, TextureController::packColor(Color{1, 0, 0, 1}));
    // The flag 1 on the picture glyph makes it ignore the tint, while A in the same call keeps its
    // red.
    EXPECT_EQ(q->vertices[6].color, TextureController::packColor(Color{1, 1, 1, 1}));
}

TEST_F(SpriteFontTest, BadFontFilesFailByNameAndLeaveTheFontAsItWas) {
    FontFileWriter zeroWidth, zeroHeight, noPage, shortGlyphs, longName, longPage;
    // Both counts are 0, so the file is complete and the width is all that is wrong with it.
    zeroWidth.header("page", 0, 16).u32(0).u32(0);
    zeroHeight.header("page", 16, 0).u32(0).u32(0);
    noPage.header("absent").u32(0).u32(0);
    // Announces 3 records, 39 bytes, but holds only one of 13.
    shortGlyphs.header("page").u32(3).glyph('A', 0, 0, 4, 8, 10, 0);
    // Lengths far beyond the file's end must be turned down by comparing them with the bytes left,
    // before memory is reserved for them. The largest 32-bit value used for longPage would also
    // wrap if it were added to a position in 32 bits.
    longName.u32(1000000000).u32(0);
    longPage.text("Test").u32(1).u32(2).u32(0xFFFFFFFFu);
    bundle->write("zerowidth.dat", zeroWidth.bytes);
    bundle->write("zeroheight.dat", zeroHeight.bytes);
    bundle->write("nopage.dat", noPage.bytes);
    bundle->write("shortglyphs.dat", shortGlyphs.bytes);
    bundle->write("longname.dat", longName.bytes);
    bundle->write("longpage.dat", longPage.bytes);
    bundle->write("empty.dat", {});
    const std::pair<const char*, const char*> cases[] = {
        {"missing", "fp != NULL"},          {"zerowidth", "width != 0"},
        {"zeroheight", "height != 0"},      {"nopage", "fontTexture != NULL"},
        {"shortglyphs", "exceeds"},         {"longname", "exceeds"},
        {"longpage", "exceeds"},            {"empty", "ends"},
    };
    for (const auto& [name, why] : cases) {
        // A new catcher for every case, so a message from an earlier file cannot satisfy a later
        // one.
        engine_test::LogCatcher log;
        SpriteFont font;
        EXPECT_FALSE(font.Load(name)) << name;
        EXPECT_TRUE(log.has({name, why})) << name << ": " << (log.lines().empty() ? "" : log.lines().back());
        EXPECT_EQ(font.Texture(), nullptr) << name;
        EXPECT_EQ(font.MeasureString("A"), 0) << name;
    }
    // A font that loaded keeps its glyphs and its page through a failed load.
    SpriteFont font;
    ASSERT_TRUE(font.Load("test"));
    engine_test::LogCatcher quiet;
    EXPECT_FALSE(font.Load("zeroheight"));
    EXPECT_EQ(font.MeasureString("AV"), 16);
    // Still 1: the failed load neither gave up the old page nor took a second reference to it.
    EXPECT_EQ(font.Texture()->referenceCount(), 1);
}

TEST_F(SpriteFontTest, FontsShareTheirPageAndGiveBackTheirReference) {
    TextureController* tc = TextureController::getInstance();
    {
        // The inner block ends both fonts before the cache is counted. Each gives back one
        // reference, and the last one removes the page from the cache.
        SpriteFont a, b;
        ASSERT_TRUE(a.Load("test"));
        ASSERT_TRUE(b.Load("test"));
        EXPECT_EQ(a.Texture(), b.Texture());
        EXPECT_EQ(a.Texture()->referenceCount(), 2);
    }
    EXPECT_EQ(tc->cachedTextureCount(), 0u);
}

// Has no scratch bundle, so the fonts come from the game's own files.
class BundleFontTest : public engine_test::EngineRenderTest {};

TEST_F(BundleFontTest, TheGamesThreeFontsInTints) {
    struct Face {
        const char* name;
        uint32_t lineHeight;
    } faces[] = {{"PericlesB18", 29}, {"PericlesB12", 21}, {"pericles8x", 18}};
    SpriteFont fonts[3];
    for (int i = 0; i < 3; ++i) {
        ASSERT_TRUE(fonts[i].Load(faces[i].name)) << faces[i].name;
        EXPECT_EQ(fonts[i].Metric1(), faces[i].lineHeight);
        // Every glyph box of these pages is the full line height.
        EXPECT_EQ(fonts[i].GlyphOf('A').height, faces[i].lineHeight);
        EXPECT_EQ(fonts[i].Texture()->width, 256u);
        // A longer text that begins with the shorter one must measure wider, which holds without
        // knowing any single advance.
        EXPECT_GT(fonts[i].MeasureString("Brainloaf"), fonts[i].MeasureString("Brain"));
    }
    EXPECT_GT(fonts[0].MeasureString("Zombies"), fonts[1].MeasureString("Zombies"));
    TextureController* tc = TextureController::getInstance();
    // Everything is queued and drawn inside one frame, with digits, brackets, symbols, both letter
    // cases and a translucent line, so a wrong glyph box, offset or tint changes the picture.
    gw::Image f = frame([&] {
        tc->begin(true);
        fonts[0].DrawText("Brainloaf Square!", Vector2(10, 10), Color{1, 1, 1, 1});
        fonts[0].DrawText("Zombies 8 - 4 Cops", Vector2(10, 45), Color{0.4f, 1, 0.3f, 1});
        fonts[1].DrawText("Select end turn to end your turn.", Vector2(10, 100), Color{1, 0.85f, 0.2f, 1});
        fonts[1].DrawText("{[(0123456789)]} @#$%&*+=<>?", Vector2(10, 125), Color{0.5f, 0.7f, 1, 1});
        fonts[2].DrawText("Waiting for the opponent's move...", Vector2(10, 180), Color{1, 0.3f, 0.3f, 1});
        fonts[2].DrawText("abcdefghijklmnopqrstuvwxyz ~`|\\/^_", Vector2(10, 200), Color{1, 1, 1, 0.6f});
        tc->end();
    });
    EXPECT_TRUE(gw::test::matchesGolden(f, "engine/golden/fonts.png", 2));
}

}  // namespace
