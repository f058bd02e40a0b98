// Reply header lines as libcurl hands them over, and the header field list.
#include <gtest/gtest.h>

#include "platform/http/HttpHeaders.h"

namespace gw {
namespace {

TEST(HttpHeadersTest, StatusLines) {
    EXPECT_EQ(parseHttpStatusLine("HTTP/1.1 200 OK\r\n"), 200);
    EXPECT_EQ(parseHttpStatusLine("HTTP/2 404\r\n"), 404);
    EXPECT_EQ(parseHttpStatusLine("HTTP/1.0 100 Continue"), 100);
    // In turn: an empty line, no code, two digits, a letter inside the code, four digits, 099,
    // which has three digits but is below 100, and a line that is a header field.
    for (const char* bad : {"", "HTTP/1.1", "HTTP/1.1 20", "HTTP/1.1 2x0 OK", "HTTP/1.1 2000", "HTTP/1.1 099 x", "Content-Type: x"})
        EXPECT_FALSE(parseHttpStatusLine(bad)) << bad;
}

TEST(HttpHeadersTest, HeaderLinesAndCharset) {
    auto f = parseHttpHeaderLine("Content-Type:  text/xml; charset=\"UTF-8\" \r\n");
    ASSERT_TRUE(f);
    EXPECT_EQ(f->first, "Content-Type");
    EXPECT_EQ(f->second, "text/xml; charset=\"UTF-8\"");
    // The quotes come off and the value is put in lower case, while the field value checked above
    // keeps both. The parameter's name matches in any case, as Charset shows below.
    EXPECT_EQ(charsetOfContentType(f->second), "utf-8");
    EXPECT_EQ(charsetOfContentType("text/plain"), "");
    EXPECT_EQ(charsetOfContentType("text/plain; format=flowed; Charset=ISO-8859-1"), "iso-8859-1");
    EXPECT_EQ(parseHttpHeaderLine("X-Empty:")->second, "");
    for (const char* bad : {"no colon", ": value", "Bad Name: v", "\x01: v"}) EXPECT_FALSE(parseHttpHeaderLine(bad)) << bad;
}

TEST(HttpHeadersTest, NamesIgnoreCaseAndAddJoinsWithAComma) {
    HttpHeaders h;
    h.set("Content-Type", "multipart/form-data");
    h.add("Content-type", "boundary=xyz");
    EXPECT_EQ(h.value("CONTENT-TYPE"), "multipart/form-data,boundary=xyz");
    h.append("Set-Cookie", "a=1");
    h.append("set-cookie", "b=2");
    // Unlike add, append keeps a value of its own under the same name, in order. A later set
    // replaces both.
    EXPECT_EQ(h.values("Set-Cookie"), (std::vector<std::string>{"a=1", "b=2"}));
    h.set("SET-COOKIE", "c=3");
    EXPECT_EQ(h.values("Set-Cookie"), (std::vector<std::string>{"c=3"}));
}

}  // namespace
}  // namespace gw
