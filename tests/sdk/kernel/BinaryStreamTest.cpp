// The keyed binary stream, byte for byte.
#include <gtest/gtest.h>

#include "sdk/kernel/GWBinaryMemorySink.h"
#include "sdk/kernel/GWBinarySdbmKeyedWriter.h"
#include "sdk/kernel/NextStepEncoding.h"
#include "tests/sdk/kernel/StreamHelpers.h"

namespace gw {
namespace {

using test::Body;
using test::bytesOf;
using test::hashForm;
using test::hexOf;
using test::textForm;

// Pins down the exact bytes of the two stream forms, the kinds of the sink and writer classes, and
// the text encoding used for string objects. Each case of the table runs one body through both
// writers and compares the results with bytes written by hand. In these, #name is a key as its
// four-byte hash and $name is the same key as a length byte and its text. The first rows spell out
// some keys in plain hex, which ties the shorthand to real bytes: $root is 04 72 6f 6f 74.
TEST(BinaryStream, ValuesAndScopesByteForByte) {
    struct Case {
        const char* what;
        Body body;
        const char* hashBytes;  // hash form
        const char* textBytes;  // text form
    } cases[] = {
        {"nothing written", [](GWISerializer&) {}, "24 C2C920EF 2A", "24 04726f6f74 2A"},
        {"int", [](GWISerializer& s) { int v = 5; s.io("score", v); },
         "24 C2C920EF 26 B23C6CB8 04000000 05000000 2A", "24 $root 26 $score 04000000 05000000 2A"},
        {"unsigned above 2^31", [](GWISerializer& s) { unsigned v = 0x80000001u; s.io("u", v); },
         "24 #root 26 #u 04000000 01000080 2A", "24 $root 26 $u 04000000 01000080 2A"},
        {"bool, long long, float, double",
         [](GWISerializer& s) {
             // Each value takes its own width: 1 byte for the bool, 8 for the long long and the
             // double, 4 for the float. Numbers go low byte first, so 1.5f, 3FC00000 in hex, is
             // stored as 0000C03F.
             bool b = true;
             long long ll = -1;
             float f = 1.5f;
             double d = 2.5;
             s.io("b", b);
             s.io("ll", ll);
             s.nviIo(s.createKey("f").get(), f);
             s.io("d", d);
         },
         "24 #root 26 #b 01000000 01 26 #ll 08000000 FFFFFFFFFFFFFFFF 26 #f 04000000 0000C03F "
         "26 #d 08000000 0000000000000440 2A",
         "24 $root 26 $b 01000000 01 26 $ll 08000000 FFFFFFFFFFFFFFFF 26 $f 04000000 0000C03F "
         "26 $d 08000000 0000000000000440 2A"},
        {"empty std::string", [](GWISerializer& s) { std::string v; s.nviIo(s.createKey("s").get(), v); },
         "24 #root 26 #s 00000000 2A", "24 $root 26 $s 00000000 2A"},
        {"text object in NeXTSTEP encoding", [](GWISerializer& s) { GWNullableString v{"Caf\xc3\xa9"}; s.io("t", v); },
         "24 #root 26 #t 04000000 436166DD 2A", "24 $root 26 $t 04000000 436166DD 2A"},
        {"text object outside the encoding, and nil",
         [](GWISerializer& s) {
             // Text that the encoding cannot hold is written with size 0, exactly like nil, so the
             // stream does not tell the two apart.
             GWNullableString euro{"\xe2\x82\xac"}, nil;
             s.io("t", euro);
             s.io("n", nil);
         },
         "24 #root 26 #t 00000000 26 #n 00000000 2A", "24 $root 26 $t 00000000 26 $n 00000000 2A"},
        {"data", [](GWISerializer& s) { GWData v{1, 2, 3}; s.io("blob", v); },
         "24 #root 26 #blob 03000000 010203 2A", "24 $root 26 $blob 03000000 010203 2A"},
        {"series of three unsigned values",
         [](GWISerializer& s) {
             // A series is a scope with its count first and then the elements, which all repeat
             // the same key. Their order in the stream is what tells them apart.
             std::vector<unsigned> v{7, 8, 9};
             s.serialize("list", "v", v);
         },
         "24 #root 24 #list 26 #num_elements 04000000 03000000 26 #v 04000000 07000000 "
         "26 #v 04000000 08000000 26 #v 04000000 09000000 2A 2A",
         "24 $root 24 $list 26 $num_elements 04000000 03000000 26 $v 04000000 07000000 "
         "26 $v 04000000 08000000 26 $v 04000000 09000000 2A 2A"},
        {"empty series and nested scopes",
         [](GWISerializer& s) {
             // The empty series still writes its scope and a count of 0. The scope without a name
             // adds no bytes: the three closing 2A belong to ids, user and root.
             GWISerializer::Scope user(&s, "user");
             std::vector<int> none;
             s.serialize("ids", "id", none);
             GWISerializer::Scope nothing(&s, nullptr);
         },
         "24 #root 24 #user 24 #ids 26 #num_elements 04000000 00000000 2A 2A 2A",
         "24 $root 24 $user 24 $ids 26 $num_elements 04000000 00000000 2A 2A 2A"},
        {"type tag", [](GWISerializer& s) { s.beginEncodeType(&GWBinaryMemorySink::s_RTTI); },
         "24 #root 26 #___type 04000000 #GWBinaryMemorySink 2A",
         "24 $root 26 $___type 04000000 #GWBinaryMemorySink 2A"},
        {"scope left open is closed with the root", [](GWISerializer& s) { s.pushScope("open", false); },
         "24 #root 24 #open 2A 2A", "24 $root 24 $open 2A 2A"},
    };
    for (const auto& c : cases) {
        // Comparing hex text instead of raw bytes makes a failure show both streams in readable
        // form.
        EXPECT_EQ(hexOf(hashForm(c.body)), hexOf(bytesOf(c.hashBytes))) << c.what;
        EXPECT_EQ(hexOf(textForm(c.body)), hexOf(bytesOf(c.textBytes))) << c.what;
    }
}

TEST(BinaryStream, LongTextKeysAreCutToTheLengthByte) {
    std::string longKey(300, 'k');
    // The text form alone is tested, since a hashed key takes four bytes however long the name is.
    // Of the 300 characters 255 are kept, so long keys that differ only after that point become
    // the same key here.
    auto stream = textForm([&](GWISerializer& s) { int v = 1; s.io(longKey.c_str(), v); });
    // 24 $root (6 bytes), then the value: marker, length byte 255 and 255 key bytes.
    ASSERT_GT(stream.size(), 7u + 1 + 255);
    // The root's marker, length byte and four letters fill positions 0 to 5. The value's marker is
    // at 6, its key length at 7 and the key at 8 to 262, which puts the low byte of the size at
    // 263.
    EXPECT_EQ(stream[6], 0x26);
    EXPECT_EQ(stream[7], 255);
    EXPECT_EQ(stream[7 + 1 + 255], 4);  // the size follows the cut key
}

TEST(BinaryStream, KindsOfSinksAndWriters) {
    GWPointer<GWBinaryMemorySink> sink(new GWBinaryMemorySink);
    EXPECT_TRUE(GWIsKindOf<GWBinaryMemorySink>(sink.get()));
    EXPECT_TRUE(GWIsKindOf<GWBinarySink>(sink.get()));
    EXPECT_TRUE(GWIsKindOf<GWSmartObject>(sink.get()));
    GWPointer<GWBinarySdbmKeyedWriter> writer(new GWBinarySdbmKeyedWriter(sink, true));
    EXPECT_TRUE(GWIsKindOf<GWBinaryKeyedWriter>(writer.get()));
    EXPECT_TRUE(GWIsKindOf<GWOutputSerializer>(writer.get()));
    EXPECT_TRUE(writer->getSerializeResourcesExternally());
    // A writer has no type to decode and answers null instead of failing.
    EXPECT_EQ(writer->beginDecodeType(), nullptr);
    EXPECT_FALSE(writer->isReading());
    // The writer hands back the very sink it was given, not a copy.
    EXPECT_EQ(writer->getDataSink(), sink.get());
}

TEST(NextStepEncoding, RoundTripsEveryCharacterItHas) {
    // Zero is left out, and the loop stops at 0xFD because 0xFE has no character, as the check
    // after it shows.
    for (int b = 1; b < 0xFE; ++b) {
        std::string one(1, static_cast<char>(b));
        auto utf8 = nextStepToUtf8(one);
        // The conversion gives an empty optional on failure, so it is checked before it is
        // dereferenced.
        ASSERT_TRUE(utf8) << b;
        auto back = utf8ToNextStep(*utf8);
        ASSERT_TRUE(back) << b;
        // Getting the same byte back also shows that no two bytes in the loop stand for the same
        // character, as one of them would then return as the other.
        EXPECT_EQ(*back, one) << b;
    }
    EXPECT_FALSE(nextStepToUtf8("\xfe"));
    EXPECT_FALSE(utf8ToNextStep("\xc3"));      // cut sequence
    // These two bytes spell a slash, which fits in one byte; UTF-8 forbids the longer spelling, so
    // it is refused.
    EXPECT_FALSE(utf8ToNextStep("\xc0\xaf"));  // overlong
    EXPECT_EQ(*utf8ToNextStep("\xef\xac\x81"), "\xae");  // the fi ligature
}

}  // namespace
}  // namespace gw
