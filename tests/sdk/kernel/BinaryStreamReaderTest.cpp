// Reading the keyed binary stream back.
#include <gtest/gtest.h>

#include "sdk/kernel/GWBinaryFileSink.h"
#include "sdk/kernel/GWBinaryFileSource.h"
#include "sdk/kernel/GWBinaryMemorySource.h"
#include "sdk/kernel/GWBinarySdbmKeyedReader.h"
#include "tests/sdk/kernel/StreamHelpers.h"
#include "tests/support/TestEnvironment.h"

namespace gw {
namespace {

using test::bytesOf;
using test::hashForm;
using test::textForm;

// Writes values through the keyed writers and reads them back, then feeds the reader streams that
// lack values, hold values of another size or are broken. Move and Record describe their contents
// once, in a serialize method that serves both directions: a writer takes the values out of the
// referenced fields and a reader puts them in. A reader leaves a field untouched when it finds no
// fitting value, so the tests give their targets a known number first and check that it survives.
struct Move : GWSmartObject {
    Move() = default;
    // The members get their zeros before this body runs, so a key absent from the stream leaves 0
    // and not an undefined number.
    explicit Move(GWISerializer* s) { serialize(s); }
    void serialize(GWISerializer* s) {
        s->io("from", from);
        s->io("to", to);
    }
    int from = 0, to = 0;
};

// Everything a game record holds, written or read the same way.
struct Record {
    bool finished = false;
    int turn = 0;
    unsigned int id = 0;
    long long when = 0;
    float volume = 0;
    double rating = 0;
    std::string raw;
    GWNullableString name;
    GWData blob;
    std::vector<unsigned int> scores;
    std::vector<GWPointer<Move>> moves;

    void serialize(GWISerializer& s) {
        // The scope stays open until the function returns. It needs a name: an unnamed temporary
        // would close at once, and the values below would land in the enclosing scope.
        GWISerializer::Scope game(&s, "game");
        s.io("finished", finished);
        s.io("turn", turn);
        s.io("id", id);
        s.io("when", when);
        // The float and the plain string go through nviIo with a key made by hand. The key is a
        // temporary that lives until the end of the statement, long enough for the call.
        s.nviIo(s.createKey("volume").get(), volume);
        s.io("rating", rating);
        s.nviIo(s.createKey("raw").get(), raw);
        s.io("name", name);
        s.io("blob", blob);
        s.serialize("scores", "score", scores);
        s.serialize("moves", "move", moves);
    }
};

Record sampleRecord() {
    Record r;
    r.finished = true;
    r.turn = -3;
    // Above the range of a signed int, so a reader that took it for signed could not hide it.
    r.id = 0xFFFFFFF0u;
    // The low 32 bits of this number are all zero; a value cut to 32 bits would come back as 0.
    r.when = -(1LL << 40);
    // 0.75 and 1234.5 have exact binary forms, so the comparison needs no tolerance.
    r.volume = 0.75f;
    r.rating = 1234.5;
    // The length 3 is given because the text has a zero byte in the middle, where a plain C string
    // would end.
    r.raw = std::string("a\0b", 3);
    r.name = "Caf\xc3\xa9";
    r.blob = {9, 8, 7};
    r.scores = {1, 2, 3};
    r.moves = {new Move(), new Move()};
    r.moves[0]->from = 10;
    r.moves[0]->to = 11;
    r.moves[1]->from = 20;
    r.moves[1]->to = 21;
    return r;
}

void expectSame(const Record& a, const Record& b) {
    EXPECT_EQ(a.finished, b.finished);
    EXPECT_EQ(a.turn, b.turn);
    EXPECT_EQ(a.id, b.id);
    EXPECT_EQ(a.when, b.when);
    EXPECT_EQ(a.volume, b.volume);
    EXPECT_EQ(a.rating, b.rating);
    EXPECT_EQ(a.raw, b.raw);
    EXPECT_EQ(a.name, b.name);
    EXPECT_EQ(a.blob, b.blob);
    EXPECT_EQ(a.scores, b.scores);
    // Unequal sizes end this helper before the loop can index past the shorter list. The calling
    // test goes on.
    ASSERT_EQ(a.moves.size(), b.moves.size());
    for (size_t i = 0; i < a.moves.size(); ++i) {
        EXPECT_EQ(a.moves[i]->from, b.moves[i]->from);
        EXPECT_EQ(a.moves[i]->to, b.moves[i]->to);
    }
}

TEST(BinaryStreamReader, ReadsBackWhatBothFormsWrite) {
    Record written = sampleRecord();
    auto body = [&](GWISerializer& s) {
        // The type tag is written at the root, ahead of the record's own scope, and both readers
        // ask for it before they read the record.
        s.beginEncodeType(&GWBinaryMemorySink::s_RTTI);
        written.serialize(s);
    };

    GWPointer<GWBinarySdbmKeyedReader> hashReader(new GWBinarySdbmKeyedReader(new GWBinaryMemorySource(hashForm(body))));
    ASSERT_TRUE(hashReader->isValid()) << hashReader->getError();
    EXPECT_TRUE(hashReader->isReading());
    EXPECT_EQ(hashReader->beginDecodeType(), &GWBinaryMemorySink::s_RTTI);
    Record read;
    read.serialize(*hashReader);
    expectSame(read, written);

    GWPointer<GWBinaryKeyedReader> textReader(new GWBinaryKeyedReader);
    // The text form's reader is made empty and reports through initialize whether the stream is
    // good; the hash form's reader takes its source in the constructor and is asked with isValid.
    ASSERT_TRUE(textReader->initialize(new GWBinaryMemorySource(textForm(body))));
    Record readText;
    EXPECT_EQ(textReader->beginDecodeType(), &GWBinaryMemorySink::s_RTTI);
    readText.serialize(*textReader);
    expectSame(readText, written);
}

TEST(BinaryStreamReader, MissingAndMismatchedValuesLeaveTheTargetAlone) {
    auto stream = hashForm([](GWISerializer& s) {
        int turn = 4;
        s.io("turn", turn);
        GWISerializer::Scope list(&s, "list", true);
        unsigned fake = 1000000;  // a count far above what the scope holds
        s.io("num_elements", fake);
        unsigned one = 1;
        s.io("v", one);
    });
    GWPointer<GWBinarySdbmKeyedReader> reader(new GWBinarySdbmKeyedReader(new GWBinaryMemorySource(stream)));
    ASSERT_TRUE(reader->isValid());
    long long wrongSize = 77;
    // The stored size must equal the size asked for: the 4 is neither widened to 8 bytes nor
    // copied in part.
    reader->io("turn", wrongSize);  // 4 bytes where 8 are asked for
    EXPECT_EQ(wrongSize, 77);
    int absent = 5;
    reader->io("absent", absent);
    EXPECT_EQ(absent, 5);
    std::vector<unsigned> values;
    // The stream claims 1000000 elements but holds a single v, so the result has one element.
    reader->serialize("list", "v", values);
    EXPECT_EQ(values, (std::vector<unsigned>{1}));  // the count is capped at what is there
    {
        GWISerializer::Scope nowhere(reader.get(), "nowhere");
        int inside = 6;
        // The root does hold a turn of 4. A scope that does not exist must not fall back to it, so
        // 6 stays.
        reader->io("turn", inside);
        EXPECT_EQ(inside, 6);
    }
}

TEST(BinaryStreamReader, RefusesBrokenStreams) {
    struct Case {
        const char* what;
        const char* bytes;
    } cases[] = {
        {"empty", ""},
        {"no scope", "26 #root"},
        {"root cut", "24 C2C9"},
        {"not root", "24 #rout 2A"},
        {"unclosed", "24 #root"},
        {"unclosed inner", "24 #root 24 #a 2A"},
        {"value size cut", "24 #root 26 #v 0400 2A"},
        {"value cut", "24 #root 26 #v 04000000 0102 2A"},
        {"huge size", "24 #root 26 #v FFFFFFFF 00 2A"},
        {"unknown marker", "24 #root 41 2A"},
        {"trailing bytes", "24 #root 2A 00"},
    };
    // A scope opens with 24 and its key and closes with 2A; a value is 26, its key, a four-byte
    // size with the low byte first, and that many bytes. In "unclosed inner" the one 2A closes a
    // and leaves the root open. In "huge size" FFFFFFFF promises 4294967295 bytes where two
    // follow.
    for (const auto& c : cases) {
        GWPointer<GWBinarySdbmKeyedReader> reader(new GWBinarySdbmKeyedReader(new GWBinaryMemorySource(bytesOf(c.bytes))));
        EXPECT_FALSE(reader->isValid()) << c.what;
        EXPECT_FALSE(reader->getError().empty()) << c.what;
        int v = 3;
        // A refused stream yields no values, not even those ahead of the broken place.
        reader->io("v", v);
        EXPECT_EQ(v, 3) << c.what;
    }
    // The smallest stream that is accepted: a root opened and closed with nothing in it.
    GWPointer<GWBinarySdbmKeyedReader> ok(new GWBinarySdbmKeyedReader(new GWBinaryMemorySource(bytesOf("24 #root 2A"))));
    EXPECT_TRUE(ok->isValid());
    EXPECT_TRUE(GWIsKindOf<GWInputSerializer>(ok.get()));
    EXPECT_FALSE(GWIsKindOf<GWOutputSerializer>(ok.get()));
}

TEST(BinaryStreamReader, ThroughAFile) {
    test::TempDir dir;
    const std::string path = (dir.path() / "state.bin").string();
    GWPointer<GWBinaryFileSink> sink(new GWBinaryFileSink(path));
    {
        // The writer lives in its own block and is gone before the sink is saved. The reader
        // refuses a root that is not closed, so the stream has to be finished by then.
        GWPointer<GWBinarySdbmKeyedWriter> writer(new GWBinarySdbmKeyedWriter(sink, false));
        int turn = 12;
        writer->io("turn", turn);
    }
    ASSERT_TRUE(sink->save());
    EXPECT_TRUE(GWIsKindOf<GWBinaryMemorySink>(sink.get()));

    GWPointer<GWBinaryFileSource> source(new GWBinaryFileSource(path));
    ASSERT_TRUE(source->isOpen());
    GWPointer<GWBinarySdbmKeyedReader> reader(new GWBinarySdbmKeyedReader(source));
    int turn = 0;
    reader->io("turn", turn);
    EXPECT_EQ(turn, 12);

    // A missing file does not throw; the source is made and reports that it is not open.
    GWPointer<GWBinaryFileSource> missing(new GWBinaryFileSource((dir.path() / "none").string()));
    EXPECT_FALSE(missing->isOpen());
    GWPointer<GWBinaryFileSink> nowhere(new GWBinaryFileSink((dir.path() / "state.bin" / "below").string()));
    EXPECT_FALSE(nowhere->save());  // a file stands where a folder would have to be
}

}  // namespace
}  // namespace gw
