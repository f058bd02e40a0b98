// Text metrics against FreeType itself, read here independently of the view layer's font code.

#include <gtest/gtest.h>

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_ADVANCES_H

#include "platform/ui/Font.h"
#include "platform/ui/GraphicsContext.h"

namespace gw {
namespace {

// The advance of `text` in DejaVu Sans at `size` points, in font units scaled by hand.
double referenceWidth(const char* file, const std::string& text, double size) {
    FT_Library lib;
    EXPECT_EQ(FT_Init_FreeType(&lib), 0);
    FT_Face face;
    EXPECT_EQ(FT_New_Face(lib, file, 0, &face), 0);
    long units = 0;
    for (unsigned char c : text) {
        FT_Fixed adv = 0;
        FT_Get_Advance(face, FT_Get_Char_Index(face, c), FT_LOAD_NO_SCALE, &adv);
        units += adv;
    }
    double w = units * size / face->units_per_EM;
    FT_Done_Face(face);
    FT_Done_FreeType(lib);
    return w;
}

TEST(TextTest, WidthOfAKnownStringMatchesTheFontsAdvances) {
    const std::string text = "Uploading Turn Data";
    Font regular = Font::system(17), bold = Font::boldSystem(14);
    ASSERT_TRUE(regular.isAvailable());
    EXPECT_NEAR(regular.widthOf(text), referenceWidth("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", text, 17), 1e-9);
    EXPECT_NEAR(bold.widthOf(text), referenceWidth("/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf", text, 14), 1e-9);
    // Widths scale with the size; a line break adds no width.
    EXPECT_NEAR(Font::system(34).widthOf(text), 2 * regular.widthOf(text), 1e-9);
    EXPECT_NEAR(regular.widthOf("Uploading\nTurn Data"), regular.widthOf("UploadingTurn Data"), 1e-9);
}

TEST(TextTest, WrappingBreaksAtSpacesAndCutsLongWords) {
    Font f = Font::system(16);
    double width = std::max(f.widthOf("Please check"), f.widthOf("your connection")) + 1;
    ASSERT_GT(f.widthOf("Please check your"), width);
    auto lines = f.wrap("Please check your connection", width);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].text, "Please check");
    EXPECT_EQ(lines[1].text, "your connection");
    Size s = f.sizeOf("Please check your connection", width);
    EXPECT_EQ(s.height, std::ceil(2 * f.lineHeight()));
    EXPECT_EQ(s.width, std::ceil(std::max(f.widthOf("Please check"), f.widthOf("your connection"))));
    // A word wider than the line is broken between characters, never lost.
    auto cut = f.wrap("Supercalifragilistic", f.widthOf("Super"));
    std::string joined;
    for (auto& l : cut) joined += l.text;
    EXPECT_EQ(joined, "Supercalifragilistic");
    EXPECT_GT(cut.size(), 2u);
    // Newlines force breaks; empty paragraphs stay as empty lines.
    EXPECT_EQ(f.wrap("\n", 100).size(), 2u);
    EXPECT_EQ(f.sizeOf("", 100).height, 0);
}

TEST(TextTest, MalformedUtf8BecomesReplacementCharacters) {
    Font f = Font::system(12);
    std::string bad = "ok\xC3";
    size_t pos = 2;
    EXPECT_EQ(nextCodepoint(bad, pos), 0xFFFDu);
    EXPECT_EQ(pos, 3u);
    EXPECT_GT(f.widthOf("a\xE2\x82"), f.widthOf("a"));
    std::string two = "\xC3\xA9";  // é
    pos = 0;
    EXPECT_EQ(nextCodepoint(two, pos), 0xE9u);
}

TEST(TextTest, DrawnTextCoversTheMeasuredBox) {
    Font f = Font::boldSystem(20);
    Canvas canvas(200, 40);
    GraphicsContext ctx(canvas);
    ctx.drawTextLine("SKIP", f, {10, 5}, Color::white(1));
    int minX = 200, maxX = -1, minY = 40, maxY = -1;
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 200; ++x)
            if (canvas.colorAt(x, y).a > 0.5) {
                minX = std::min(minX, x), maxX = std::max(maxX, x);
                minY = std::min(minY, y), maxY = std::max(maxY, y);
            }
    EXPECT_GE(minX, 10);
    EXPECT_LE(maxX, 10 + f.widthOf("SKIP"));
    EXPECT_GE(minY, 5);
    EXPECT_LE(maxY, 5 + f.ascender());  // capitals stay above the baseline
    EXPECT_GT(maxX - minX, f.widthOf("SKIP") * 0.8);
}

}  // namespace
}  // namespace gw
