// The XML reader as an input serializer: values of each type by key, nested scopes, and what a value
// keeps when its element is missing or its text is no value of the type.
#include <gtest/gtest.h>

#include <fstream>

#include "sdk/kernel/xml/GWXmlReader.h"
#include "tests/support/TestEnvironment.h"

namespace gw::testing {
namespace {

GWPointer<GWXmlReader> readerOf(const std::string& text) {
    return GWPointer<GWXmlReader>(new GWXmlReader(GWXmlDocument::xmlDocumentWithString(text)));
}

TEST(GWXmlReaderTest, ReadsTypedValuesAndScopesAndKeepsWhatItCannotRead) {
    auto reader = readerOf(
        "<settings><name>Ann</name><count>42</count><ratio>0.25</ratio><on>true</on><bad>12x</bad>"
        "<server><port>4100</port></server><name>second</name></settings>");
    std::string name;
    GWNullableString missing;
    int count = 0, bad = 7, port = 0;
    double ratio = 0;
    bool on = false;
    reader->nviIo(reader->createKey("name").get(), name);
    reader->io("count", count);
    reader->io("ratio", ratio);
    reader->io("on", on);
    reader->io("bad", bad);
    reader->io("absent", missing);
    reader->pushScope("server", false);
    reader->io("port", port);
    reader->popScope();
    EXPECT_EQ(name, "Ann");
    EXPECT_EQ(count, 42);
    EXPECT_EQ(ratio, 0.25);
    EXPECT_TRUE(on);
    EXPECT_EQ(bad, 7);  // "12x" is no number
    EXPECT_FALSE(missing);
    EXPECT_EQ(port, 4100);
    reader->nviIo(reader->createKey("name").get(), name);  // the next unread one
    EXPECT_EQ(name, "second");
    EXPECT_TRUE(reader->isReading());
}

TEST(GWXmlReaderTest, AFileThatIsNoWellFormedDocumentGivesNoReader) {
    test::TempDir dir;
    struct Case {
        const char* contents;
        bool readable;
    } cases[] = {{"<s><a>1</a></s>", true}, {"<s><a>1</s>", false}, {"", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.contents);
        std::ofstream(dir.path() / "settings.xml") << c.contents;
        EXPECT_EQ(static_cast<bool>(GWXmlReader::readerWithContentsOfFile((dir.path() / "settings.xml").string())), c.readable);
    }
    EXPECT_FALSE(GWXmlReader::readerWithContentsOfFile((dir.path() / "missing.xml").string()));
}

}  // namespace
}  // namespace gw::testing
