// The resource cache on a private data root: defaults written on first use, texts replaced by the
// bridge's commands, unreadable files left alone, and the configuration's levels.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/foundation/Log.h"
#include "promo/config/MQConfiguration.h"
#include "promo/resources/MQResourceDefaults.h"
#include "promo/resources/MQResources.h"
#include "promo/template/MQTemplating.h"
#include "tests/support/TestEnvironment.h"

namespace gw {
namespace {

namespace fs = std::filesystem;

// Binary mode keeps the bytes exactly as stored. A file that can't be opened reads as an empty
// string.
std::string readResourceFile(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Creates no folders, so the parent must exist already; otherwise nothing is written and no error
// is raised here.
void writeFile(const fs::path& p, std::string_view bytes) {
    std::ofstream out(p, std::ios::binary);
    out << bytes;
}

class MQResourcesTest : public test::PlatformTest {
protected:
    void SetUp() override {
        PlatformTest::SetUp();
        // The sink refers to this fixture, so it has to be removed in TearDown before the fixture
        // is destroyed. Each line is copied, as the view need not outlive the call.
        setLogSink([this](std::string_view line) { log.emplace_back(line); });
    }
    void TearDown() override {
        setLogSink({});
        PlatformTest::TearDown();
    }
    // Only builds the path; whether the folder exists is left to the code under test.
    fs::path cacheDir() const { return dataRoot() / "Application Support" / "MarqueeSDK"; }
    bool logged(std::string_view text) const {
        for (const std::string& l : log)
            if (l.find(text) != std::string::npos) return true;
        return false;
    }

    std::vector<std::string> log;
};

TEST_F(MQResourcesTest, FirstBundlePageWritesItsDefaultsAndCarriesTokenZero) {
    // Starting without the folder proves that everything found later was made by the one call that
    // follows. Asking for the page also creates the two templates it is rendered from.
    ASSERT_FALSE(fs::exists(cacheDir()));
    const std::string page = MQResources::bundlesHtml();

    EXPECT_EQ(readResourceFile(cacheDir() / "marquee_bundles_html_template.html"), MQResourceDefaults::bundlesHtmlTemplate());
    EXPECT_EQ(readResourceFile(cacheDir() / "marquee_bundles_body_template.html"), MQResourceDefaults::bundlesBodyTemplate());
    EXPECT_EQ(readResourceFile(cacheDir() / "marquee_bundles.html"), page);
    EXPECT_FALSE(fs::exists(cacheDir() / "marquee_error_template.html")) << "only what was asked for is made";

    EXPECT_NE(page.find("<body onload='window.bundleToken=\"0\"' style='width:100%'>"), std::string::npos) << page;
    // The loading body goes in unchanged: it has no markers of its own.
    EXPECT_NE(page.find(std::string(MQResourceDefaults::bundlesBodyTemplate()) + "</body></html>"), std::string::npos);
    EXPECT_NE(page.find("id=\"mqlogo\""), std::string::npos);
    EXPECT_NE(page.find("Loading\xE2\x80\xA6"), std::string::npos);
    // log.front() is evaluated only when the check fails, and then the log has a first line.
    EXPECT_TRUE(log.empty()) << log.front();
}

TEST_F(MQResourcesTest, CommandsReplaceTheCachedTexts) {
    // "/bundles/update": the page rendered with the new token replaces the cached one.
    ASSERT_TRUE(MQResources::setBundlesHtml(MQResources::renderBundlesHtmlTemplate("T-42")));
    EXPECT_NE(MQResources::bundlesHtml().find("window.bundleToken=\"T-42\""), std::string::npos);

    // New templates are used by the next rendering and read back as stored.
    ASSERT_TRUE(MQResources::setBundlesHtmlTemplate("<p>[[ token ]]|[[ body ]]</p>"));
    ASSERT_TRUE(MQResources::setBundlesBodyTemplate("B\xC3\xA9"));
    EXPECT_EQ(MQResources::renderBundlesHtmlTemplate("x"), "<p>x|B\xC3\xA9</p>");
    EXPECT_EQ(MQResources::bundlesBodyTemplate(), "B\xC3\xA9");
    EXPECT_NE(MQResources::bundlesHtml().find("T-42"), std::string::npos) << "the page is not re-rendered";

    ASSERT_TRUE(MQResources::setErrorHtmlTemplate("<b>[[ error_message | escape ]]</b>"));
    EXPECT_EQ(readResourceFile(cacheDir() / "marquee_error_template.html"), "<b>[[ error_message | escape ]]</b>");

    // Text that is not UTF-8 is refused and the stored text stays.
    EXPECT_FALSE(MQResources::setBundlesBodyTemplate("bad \xFF"));
    EXPECT_EQ(MQResources::bundlesBodyTemplate(), "B\xC3\xA9");
    EXPECT_TRUE(logged("[Marquee-0.3.4:E] Refused to cache marquee_bundles_body_template.html"));

    // A folder of the caller's choosing.
    const fs::path other = dataRoot() / "elsewhere";
    // The folder is made by the test before the call.
    fs::create_directories(other);
    EXPECT_TRUE(MQResources::updateResource("x", "f.html", other));
    EXPECT_EQ(readResourceFile(other / "f.html"), "x");
    // A regular file can't have anything beneath it, so this path can be neither created nor
    // written, whatever the permissions are.
    writeFile(dataRoot() / "plain", "a file");
    EXPECT_FALSE(MQResources::updateResource("x", "f.html", dataRoot() / "plain" / "sub"));
    EXPECT_TRUE(logged("[Marquee-0.3.4:E] Couldn't write "));
}

TEST_F(MQResourcesTest, DefaultErrorPageRendersWithItsMessageAndPictures) {
    // The message contains an apostrophe, angle brackets and an ampersand, so the checks below
    // show that the default template escapes it before it enters the page.
    const std::string html = MQTemplating::renderTemplate(MQResources::errorHtmlTemplate(),
                                                          Value::dict({{"error_message", "Can't <reach> it & more"}}));
    EXPECT_NE(html.find("<button id=\"dismiss_button\" class=\"dismiss_button\">Back To Game</button>"),
              std::string::npos);
    EXPECT_NE(html.find("id=\"title_bar\""), std::string::npos);
    EXPECT_NE(html.find("Can&apos;t &lt;reach&gt; it &amp; more"), std::string::npos);
    EXPECT_EQ(html.find("[%"), std::string::npos) << "literal blocks leave no markers behind";
    // Each search starts one byte after the previous hit, which is enough to move on, since the
    // prefix can't overlap itself.
    size_t pictures = 0;
    for (size_t at = html.find("data:image/svg+xml;base64,"); at != std::string::npos;
         at = html.find("data:image/svg+xml;base64,", at + 1))
        ++pictures;
    EXPECT_EQ(pictures, 3u) << "background, illustration and logo";
    EXPECT_EQ(readResourceFile(cacheDir() / "marquee_error_template.html"), MQResourceDefaults::errorHtmlTemplate());
}

// Each kind of damage has a function that makes it and one that confirms it is still there
// afterwards. The default text must be served without being stored, since storing it would destroy
// whatever was in that place. The lambdas capture nothing, which lets them convert to plain
// function pointers.
TEST_F(MQResourcesTest, UnreadableFilesGiveTheDefaultAndStayAsTheyAre) {
    struct Damage {
        const char* name;
        void (*make)(const fs::path&);
        void (*check)(const fs::path&);
    };
    // In the first case 0xC3 announces a second byte from 0x80 to 0xBF, but 0x28 follows. The
    // folder holds a file, so removing or replacing it would be noticed. The large file is one
    // byte over the limit, the smallest size that must be refused.
    const Damage damages[] = {
        {"bytes that are not UTF-8", [](const fs::path& p) { writeFile(p, "<p>\xC3\x28 broken</p>"); },
         [](const fs::path& p) { EXPECT_EQ(readResourceFile(p), "<p>\xC3\x28 broken</p>"); }},
        {"a folder in place of the file",
         [](const fs::path& p) {
             fs::create_directories(p);
             writeFile(p / "inside", "kept");
         },
         [](const fs::path& p) { EXPECT_EQ(readResourceFile(p / "inside"), "kept"); }},
        {"an implausibly large file",
         [](const fs::path& p) {
             writeFile(p, "x");
             fs::resize_file(p, MQResources::kMaxResourceBytes + 1);
         },
         [](const fs::path& p) { EXPECT_EQ(fs::file_size(p), MQResources::kMaxResourceBytes + 1); }},
    };
    const fs::path file = cacheDir() / "marquee_bundles_body_template.html";
    for (const Damage& d : damages) {
        SCOPED_TRACE(d.name);
        // The same message is expected in every round, so one left over from the round before
        // would hide a missing one.
        log.clear();
        // Needed in each round, because the previous one ends by removing the folder with all its
        // contents.
        fs::create_directories(cacheDir());
        d.make(file);

        EXPECT_EQ(MQResources::bundlesBodyTemplate(), MQResourceDefaults::bundlesBodyTemplate());
        EXPECT_TRUE(logged("[Marquee-0.3.4:E] Couldn't read cached marquee_bundles_body_template.html"));
        d.check(file);
        // The damaged entry itself is the one that is counted; a stored default or a leftover
        // temporary file would make it 2.
        EXPECT_EQ(std::distance(fs::directory_iterator(cacheDir()), fs::directory_iterator()), 1)
            << "nothing is written beside it";
        // A command's text still replaces it.
        if (!fs::is_directory(file)) {
            EXPECT_TRUE(MQResources::setBundlesBodyTemplate("new"));
            EXPECT_EQ(MQResources::bundlesBodyTemplate(), "new");
        }
        fs::remove_all(cacheDir());
    }
}

// The name of the cache folder is taken by a regular file. There is then no folder to use: reads
// fall back to the built-in text, writes report failure, and the file keeps its content.
TEST_F(MQResourcesTest, AFileInPlaceOfTheCacheFolderIsLeftAloneAndDefaultsServe) {
    const fs::path support = dataRoot() / "Application Support";
    fs::create_directories(support);
    writeFile(support / "MarqueeSDK", "someone's file");

    EXPECT_EQ(MQResources::ourAppSupportDirectory(), std::nullopt);
    EXPECT_TRUE(logged("[Marquee-0.3.4:E] Incompatible file system structure for MarqueeSDK."));
    EXPECT_EQ(MQResources::errorHtmlTemplate(), MQResourceDefaults::errorHtmlTemplate());
    EXPECT_FALSE(MQResources::setErrorHtmlTemplate("x"));
    EXPECT_EQ(readResourceFile(support / "MarqueeSDK"), "someone's file");
    // Counts the entries of the parent, so a replacement folder made under another name would be
    // noticed.
    EXPECT_EQ(std::distance(fs::directory_iterator(support), fs::directory_iterator()), 1);
}

TEST_F(MQResourcesTest, WithoutAUsableFolderDefaultsAreServedAndWritesFail) {
    // Application Support itself is a file, so nothing can be made beneath it.
    fs::create_directories(dataRoot());
    // The obstacle is one level higher than in the test before: there the cache folder's own name
    // was taken, here its parent can't be made. The logged message differs accordingly.
    writeFile(dataRoot() / "Application Support", "in the way");

    EXPECT_EQ(MQResources::ourAppSupportDirectory(), std::nullopt);
    EXPECT_TRUE(logged("[Marquee-0.3.4:E] Couldn't create file system structure for MarqueeSDK: "));
    EXPECT_EQ(MQResources::bundlesHtmlTemplate(), MQResourceDefaults::bundlesHtmlTemplate());
    // The page is still rendered from the default templates with token 0, although none of it can
    // be stored.
    EXPECT_NE(MQResources::bundlesHtml().find("window.bundleToken=\"0\""), std::string::npos);
    EXPECT_FALSE(MQResources::setBundlesHtml("<html></html>"));
    EXPECT_EQ(readResourceFile(dataRoot() / "Application Support"), "in the way");
}

// Levels are ordered by severity, with larger numbers for the more serious ones. A value outside
// the named four is kept as given: 9 stays 9 and is not cut down to 4.
TEST(MQConfiguration, LevelsAndDefault) {
    EXPECT_EQ(MQConfiguration().logLevel.intValue(), 3);
    EXPECT_EQ(MQConfiguration::configuration().logLevel, MQLogLevel::defaultLogLevel());
    EXPECT_EQ(MQLogLevel::defaultLogLevel(), MQLogLevel::logLevelWarn());
    const std::pair<MQLogLevel, int> levels[] = {{MQLogLevel::logLevelDebug(), 1},
                                                 {MQLogLevel::logLevelInfo(), 2},
                                                 {MQLogLevel::logLevelWarn(), 3},
                                                 {MQLogLevel::logLevelError(), 4},
                                                 {MQLogLevel::logLevelWithValue(9), 9}};
    for (const auto& [level, value] : levels) EXPECT_EQ(level.intValue(), value);

    // The level belongs to the one configuration object, so changing it leaves the default for
    // later ones at 3.
    MQConfiguration overridden;
    overridden.logLevel = MQLogLevel::logLevelError();
    EXPECT_EQ(overridden.logLevel.intValue(), 4);
    EXPECT_EQ(MQConfiguration().logLevel.intValue(), 3) << "a new configuration starts at the default again";
}

}  // namespace
}  // namespace gw
