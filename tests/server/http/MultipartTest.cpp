// The server's multipart reader: the forms clients write, with and without a line break after the
// closing delimiter, and bodies that are no such form.
#include <gtest/gtest.h>

#include "server/http/FormParameters.h"

namespace gw::server {
namespace {

using namespace std::string_literals;

// The s suffix makes this a string of the literal's full length; as a plain C string it would end
// at the zero byte in the file part. That part's content also holds a line break and "--X", the
// start of the delimiter "--XyZ", which must not end the part early.
const std::string kForm =
    "--XyZ\r\nContent-Disposition: form-data; name=\"key\"\r\n\r\nslot-1\r\n"
    "--XyZ\r\nContent-Disposition: form-data; name=\"file\"; filename=\"test.blob\"\r\n"
    "Content-Type: \"application/octet-stream\"\r\n\r\n\x00\r\n--X\r\n"
    "--XyZ--"s;

TEST(Multipart, PartsAreReadWithOrWithoutTheFinalLineBreak) {
    for (const std::string& body : {kForm, kForm + "\r\n"}) {
        auto parts = parseMultipart(body, "XyZ");
        ASSERT_TRUE(parts);
        ASSERT_EQ(parts->size(), 2u);
        EXPECT_EQ((*parts)[0].name, "key");
        EXPECT_EQ((*parts)[0].filename, "");
        EXPECT_EQ((*parts)[0].content, "slot-1");
        EXPECT_EQ((*parts)[1].name, "file");
        EXPECT_EQ((*parts)[1].filename, "test.blob");
        // The form quotes this value; the reader gives it without the quotes.
        EXPECT_EQ((*parts)[1].contentType, "application/octet-stream");
        // Six bytes: the zero, CR, LF and "--X". The CR LF before the closing delimiter belongs to
        // the delimiter, not the content.
        EXPECT_EQ((*parts)[1].content, std::string("\x00\r\n--X", 6));
    }
}

TEST(Multipart, BodiesThatAreNoFormAreRefused) {
    // The last two rows reuse the well-formed form, so only the boundary can cause their refusal.
    const std::pair<std::string, std::string> cases[] = {
        {"", "XyZ"},
        {"no delimiter", "XyZ"},
        {"--XyZ\r\nContent-Disposition: form-data; name=\"a\"\r\n\r\nnever closed", "XyZ"},
        {"--XyZ\r\nheaders never end", "XyZ"},
        {"--XyZ garbage", "XyZ"},
        {kForm, ""},
        {kForm, "Other"},
    };
    for (const auto& [body, boundary] : cases) EXPECT_FALSE(parseMultipart(body, boundary)) << body;
}

TEST(Multipart, BoundaryIsTakenFromTheContentType) {
    EXPECT_EQ(multipartBoundary("multipart/form-data;boundary=abc"), "abc");
    // A quoted boundary keeps its blank, loses its quotes and ends before the next parameter.
    EXPECT_EQ(multipartBoundary("multipart/form-data; boundary=\"a b\"; charset=x"), "a b");
    EXPECT_FALSE(multipartBoundary("multipart/form-data"));
    EXPECT_FALSE(multipartBoundary("multipart/form-data; boundary="));
}

}  // namespace
}  // namespace gw::server
