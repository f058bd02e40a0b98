// Nested form parameters: names, texts and file parts.
#include <gtest/gtest.h>

#include <functional>

#include "sdk/kernel/GWBinarySdbmKeyedWriter.h"
#include "sdk/kernel/GWHttpBinaryParameter.h"
#include "sdk/kernel/GWHttpNestedQueryStringWriter.h"

namespace gw {
namespace {

// A tiny resource written the way services write theirs.
struct Player : GWSmartObject {
    Player(int id, std::string name) : id(id), name(std::move(name)) {}
    // Building a Player from a serializer goes through the same serialize() as writing one, so
    // both use the same keys in the same order.
    explicit Player(GWISerializer* s) { serialize(s); }
    // The order of these calls is the order of the parameters: id comes before name in each
    // expected text below, so swapping them breaks those cases.
    void serialize(GWISerializer* s) {
        s->io("id", id);
        s->io("name", name);
    }
    int id = 0;
    std::string name;
};

// "name=value" of every parameter, "|"-separated, in order.
std::string urlForm(const GWHttpNestedQueryStringWriter& w) {
    std::string out;
    // The bar goes in only once something has been written, so no parameters give an empty string
    // and a single one stands without a bar.
    for (const auto& p : w.getParameters()) out += (out.empty() ? "" : "|") + p->getAsUrlParameter();
    return out;
}

TEST(FormParameters, NamesAndTextsByteForByte) {
    using Body = std::function<void(GWISerializer&)>;
    struct Case {
        const char* what;
        Body body;
        const char* expected;
    } cases[] = {
        {"nothing", [](GWISerializer&) {}, ""},
        {"top-level value", [](GWISerializer& s) { int v = 42; s.io("score", v); }, "score=42"},
        {"scoped value",
         [](GWISerializer& s) {
             // The scope lasts until the lambda returns. Keys written while it is open are wrapped
             // in its name, so name becomes user[name].
             GWISerializer::Scope user(&s, "user");
             s.io("name", std::string_view("ann"));
         },
         "user[name]=ann"},
        {"two levels",
         [](GWISerializer& s) {
             // Scopes nest in the order they are declared and close in reverse. The outermost name
             // stands bare and each further level goes in brackets: high_score, then [meta], then
             // [ok].
             GWISerializer::Scope a(&s, "high_score");
             GWISerializer::Scope b(&s, "meta");
             bool yes = true;
             s.io("ok", yes);
         },
         "high_score[meta][ok]=1"},
        {"series of texts",
         [](GWISerializer& s) {
             // Each element repeats the series name with empty brackets. The element name "tag"
             // does not show up in the output.
             std::vector<GWNullableString> tags{"a", "b"};
             s.serialize("tags", "tag", tags);
         },
         "tags[]=a|tags[]=b"},
        {"series of objects",
         [](GWISerializer& s) {
             // Both players share the prefix users[], so only the order of the parameters tells
             // where one object ends and the next begins: a second users[][id] starts the second
             // player.
             std::vector<GWPointer<Player>> users{new Player(1, "x"), new Player(2, "y")};
             s.serialize("users", "user", users);
         },
         "users[][id]=1|users[][name]=x|users[][id]=2|users[][name]=y"},
        {"an object in a scope",
         [](GWISerializer& s) {
             GWPointer<Player> p(new Player(7, "z"));
             s.serialize("user", p);
         },
         "user[id]=7|user[name]=z"},
        {"number formats",
         [](GWISerializer& s) {
             bool f = false;
             // 9007199254740993 is 2^53 + 1, which a double cannot hold. If the value passed
             // through one on its way to text, it would come out ending in 992.
             long long m = -1, big = 9007199254740993LL;
             double d = 2.5;
             float x = 0.25f;
             // The largest 32-bit unsigned value would show up as -1 if it were formatted as a
             // signed int.
             unsigned u = 4294967295u;
             // Written as a subtraction because 2147483648 does not fit an int, so negating that
             // literal would not be an int expression.
             int neg = -2147483647 - 1;
             s.io("f", f);
             s.io("m", m);
             s.io("big", big);
             s.io("d", d);
             s.nviIo(s.createKey("x").get(), x);
             s.io("u", u);
             s.io("neg", neg);
         },
         "f=0|m=-1|big=9007199254740993|d=2.500000|x=0.250000|u=4294967295|neg=-2147483648"},
        {"texts are not escaped; nil is empty",
         [](GWISerializer& s) {
             GWNullableString nil;
             s.io("q", std::string_view("a&b=c d"));
             s.io("nil", nil);
         },
         "q=a&b=c d|nil="},
        {"raw texts are read as UTF-8: bytes that are none give an empty value",
         [](GWISerializer& s) {
             // In UTF-8 the byte E9 opens a three-byte sequence, and here nothing follows it. The
             // whole text is then dropped, not just the bad byte: "bad=" rather than "bad=caf".
             std::string word = "caf\xc3\xa9", broken = "caf\xe9";
             s.nviIo(s.createKey("ok").get(), word);
             s.nviIo(s.createKey("bad").get(), broken);
         },
         "ok=caf\xc3\xa9|bad="},
        {"list keys written twice", [](GWISerializer& s) {
             // A key that already ends in brackets is kept as it is, and the second write adds a
             // parameter instead of replacing the first.
             s.io("ids[]", std::string_view("1"));
             s.io("ids[]", std::string_view("2"));
         },
         "ids[]=1|ids[]=2"},
    };
    for (const auto& c : cases) {
        // Each case gets its own writer, since parameters pile up in it and would otherwise leak
        // into the next case's text.
        GWPointer<GWHttpNestedQueryStringWriter> writer(new GWHttpNestedQueryStringWriter);
        c.body(*writer);
        EXPECT_EQ(urlForm(*writer), c.expected) << c.what;
        // Every scope a body opened must have closed by the time it returns; one left open would
        // prefix whatever is written next.
        EXPECT_TRUE(writer->getActiveScopes().empty()) << c.what;
    }
}

TEST(FormParameters, RequestParametersKeepOrderAndKinds) {
    GWPointer<GWHttpNestedQueryStringWriter> writer(new GWHttpNestedQueryStringWriter);
    EXPECT_TRUE(writer->getQueryParametersAsURLRequestParameters().empty());
    {
        // The inner block closes the scope before the parameters are read back.
        GWISerializer::Scope user(writer.get(), "user");
        GWNullableString nil;
        writer->io("nick", nil);
        GWData image{0x89, 'P', 'N', 'G'};
        writer->io("image", image);
    }
    auto params = writer->getQueryParametersAsURLRequestParameters();
    ASSERT_EQ(params.size(), 2u);
    EXPECT_EQ(params[0]->name(), "user[nick]");
    // A nil text arrives as a present but empty value, not as a missing one.
    EXPECT_EQ(params[0]->value(), std::optional<std::string>(""));
    EXPECT_FALSE(params[0]->isBinary());
    // Data is named by its key alone.
    EXPECT_EQ(params[1]->name(), "image");
    EXPECT_EQ(params[1]->blobDataType(), std::optional<std::string>("blob"));
    EXPECT_EQ(params[1]->blob(), (std::optional<std::vector<uint8_t>>(std::vector<uint8_t>{0x89, 'P', 'N', 'G'})));

    std::vector<uint8_t> body;
    // Each parameter appends its own headers, a blank line, its content and a line end; no
    // boundary lines are added here. For the nil text three line ends follow the name: one ends
    // the header line, one ends the headers, one ends the empty content.
    for (const auto& p : writer->getParameters()) p->appendToMultipartFormData(body);
    EXPECT_EQ(std::string(body.begin(), body.end()),
              "Content-Disposition: form-data; name=\"user[nick]\"\r\n\r\n\r\n"
              "Content-Disposition: form-data; name=\"image\"; filename=\"image.blob\"\r\n"
              "Content-Type: blob\r\nContent-Transfer-Encoding: binary\r\n\r\n\x89PNG\r\n");
}

TEST(FormParameters, InnerStreamBecomesAFilePartWithTheCompletedStream) {
    GWPointer<GWHttpNestedQueryStringWriter> writer(new GWHttpNestedQueryStringWriter);
    {
        GWISerializer::Scope entry(writer.get(), "entry");
        // Declared after the scope, so it is released before the scope closes.
        GWPointer<GWISerializer> inner = writer->createSerializerForInnerStreamOfType(nullptr);
        ASSERT_TRUE(GWIsKindOf<GWBinarySdbmKeyedWriter>(inner.get()));
        EXPECT_FALSE(inner->getSerializeResourcesExternally());
        int v = 5;
        inner->io("score", v);
        // Stored while "entry" is still open, which is where the part gets its name. The inner
        // writer is still alive at this point, yet the blob checked below must show the stream as
        // it stands after that writer has gone, so a copy taken at this call would not do.
        writer->storeInnerStreamOfType(inner.get(), nullptr);
        // Another writer's inner serializer (here the form writer itself) is ignored.
        writer->storeInnerStreamOfType(writer.get(), nullptr);
    }  // the inner writer goes first and closes its stream
    // Exactly one part: the second store call above added nothing.
    ASSERT_EQ(writer->getParameters().size(), 1u);
    auto* part = dynamic_cast<GWHttpBinaryParameter*>(writer->getParameters()[0].get());
    ASSERT_NE(part, nullptr);
    EXPECT_EQ(part->getName(), "entry");
    EXPECT_EQ(part->getDataType(), "GWBinarySdbmKeyedWriter");
    const std::vector<uint8_t> stream{0x24, 0xC2, 0xC9, 0x20, 0xEF, 0x26, 0xB2, 0x3C, 0x6C, 0xB8, 4, 0, 0, 0, 5, 0, 0, 0, 0x2A};
    EXPECT_EQ(part->getAsURLRequestParameter()->blob(), std::optional<std::vector<uint8_t>>(stream));
    EXPECT_FALSE(GWIsKindOf<GWBinaryKeyedWriter>(writer.get()));
}

}  // namespace
}  // namespace gw
