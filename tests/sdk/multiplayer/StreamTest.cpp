// The memory stream: byte layout of every primitive, strings, the CRC trailer, and the bounds of the
// buffer, which no read or write may cross.
#include <gtest/gtest.h>

#include <cstring>

#include "sdk/multiplayer/wn_stream_mfile.h"
#include "tests/sdk/multiplayer/WireBytes.h"

namespace gw {
namespace {

using test::Bytes;

// The buffer starts as 0xEE, so a byte the stream skipped does not pass for a stored zero. The
// stream works directly on the buffer's memory, so the buffer must keep its size while `s` is in
// use.
struct Writer {
    explicit Writer(size_t size, bool crc = false) : buffer(size, 0xEE) {
        wn_stream_mfile_open(&s, buffer.data(), buffer.size(), WN_STREAM_MODE_WRITE, crc);
    }
    // Cuts the buffer at the stream's position, which leaves out the 0xEE filler behind the last
    // byte written.
    Bytes written() const { return Bytes(buffer.begin(), buffer.begin() + static_cast<long>(s.position)); }
    Bytes buffer;
    _wn_stream_t s;
};

// A string read from the stream as the caller sees it, freed as the stream asks; nothing for a missing
// one.
template <typename Read>
std::optional<std::string> taken(Read read, _wn_stream_t* s) {
    size_t length = 0;
    char* raw = read(s, &length);
    std::optional<std::string> text;
    if (raw) {
        EXPECT_EQ(raw[length], '\0');  // n + 1 bytes, the last a zero
        // Built from the reported length and not up to the first zero, so a string with a zero
        // inside it survives whole.
        text.emplace(raw, length);
    }
    wn_cstr_free(raw);
    return text;
}

// Keeps its own copy of the bytes, since the stream reads from their memory and many tests pass a
// temporary. `bytes` is also what a test compares to see that nothing was written into it.
struct Reader {
    explicit Reader(const Bytes& b, bool crc = false) : bytes(b) { wn_stream_mfile_open_read(&s, bytes.data(), bytes.size(), crc); }
    Bytes bytes;
    _wn_stream_t s;
};

TEST(MultiplayerStream, PrimitivesAreLittleEndianWithoutPadding) {
    Writer w(64);
    wn_stream_ou8(&w.s, 0xA1);
    wn_stream_ou16(&w.s, 0xB2C3);
    wn_stream_ou32(&w.s, 0xD4E5F607);
    wn_stream_ou64(&w.s, 0x0102030405060708ull);
    wn_stream_ob(&w.s, true);
    wn_stream_ob(&w.s, false);
    wn_stream_ofloat(&w.s, 1.0f);
    wn_stream_obytes(&w.s, reinterpret_cast<const uint8_t*>("xy"), 2);
    w.s.ops->os16(&w.s, -2);
    // Low byte first: 0xB2C3 becomes C3 B2, 1.0f (0x3F800000) becomes 00 00 80 3F and -2 becomes
    // FE FF. The sizes 1+2+4+8+1+1+4+2+2 give 25 bytes, so any padding would shift the rest.
    const Bytes expected = {0xA1, 0xC3, 0xB2, 0x07, 0xF6, 0xE5, 0xD4, 8, 7, 6, 5, 4, 3, 2, 1, 1, 0,
                            0x00, 0x00, 0x80, 0x3F, 'x', 'y', 0xFE, 0xFF};
    EXPECT_EQ(w.written(), expected);
    EXPECT_FALSE(w.s.failed);

    Reader r(expected);
    EXPECT_EQ(wn_stream_iu8(&r.s), 0xA1);
    EXPECT_EQ(wn_stream_mfile_iu16(&r.s), 0xB2C3);  // the memory operation behind the entry point
    EXPECT_EQ(wn_stream_iu32(&r.s), 0xD4E5F607u);
    EXPECT_EQ(wn_stream_iu64(&r.s), 0x0102030405060708ull);
    EXPECT_EQ(r.s.ops->ib(&r.s), 1);
    EXPECT_EQ(wn_stream_is8(&r.s), 0);
    EXPECT_EQ(r.s.ops->ifloat(&r.s), 1.0f);
    uint8_t xy[2];
    EXPECT_TRUE(wn_stream_ibytes(&r.s, xy, 2));
    EXPECT_EQ(r.s.ops->is16(&r.s), -2);
    // Reading exactly up to the end sets eof but is no failure; only a read beyond it is.
    EXPECT_TRUE(wn_stream_eof(&r.s));
    EXPECT_FALSE(r.s.failed);
}

TEST(MultiplayerStream, StringsHaveAU16LengthAndZeroMeansMissing) {
    Writer w(32);
    wn_stream_ostr(&w.s, "héllo");
    wn_stream_ostr(&w.s, "");
    // The length counts bytes, not characters: "héllo" in UTF-8 has 6. The empty string leaves
    // just its two zero length bytes.
    EXPECT_EQ(w.written(), Bytes(test::WireBytes().str("héllo").u16(0)));

    Reader r(w.written());
    EXPECT_EQ(taken(wn_stream_istr, &r.s), std::optional<std::string>("héllo"));
    EXPECT_EQ(wn_stream_istr(&r.s), nullptr);  // absent, not ""
    EXPECT_FALSE(r.s.failed);
    wn_cstr_free(nullptr);  // a missing string is freed as well

    // This kind has a 32-bit length. The zero in the middle is content, so the expected string
    // needs its explicit length of 3 as well.
    Reader u(test::WireBytes().u32(3).raw({'o', 0, 'k'}).u32(0));
    EXPECT_EQ(taken(wn_stream_iutf8, &u.s), std::optional<std::string>(std::string("o\0k", 3)));
    EXPECT_EQ(taken(wn_stream_iutf8, &u.s), std::nullopt);
}

TEST(MultiplayerStream, AStringTooLongForItsLengthFieldIsNotWritten) {
    // 65536 does not fit in 16 bits and would wrap to 0. The buffer has room for the whole string,
    // so the failure comes from the length alone, and position 0 shows that not even the length
    // field went out.
    Writer w(70000);
    wn_stream_ostr(&w.s, std::string(65536, 'a'));
    EXPECT_TRUE(w.s.failed);
    EXPECT_EQ(w.s.position, 0u);
    Writer fits(70000);
    wn_stream_ostr(&fits.s, std::string(65535, 'a'));
    EXPECT_FALSE(fits.s.failed);
    // Two length bytes and 65535 characters, the longest string the field can describe.
    EXPECT_EQ(fits.s.position, 65537u);
}

TEST(MultiplayerStream, ReadsPastTheEndDeliverZerosAndFail) {
    Reader r({0x01, 0x02, 0x03});
    EXPECT_EQ(wn_stream_iu16(&r.s), 0x0201);
    EXPECT_EQ(wn_stream_iu32(&r.s), 0x03u);  // the one byte left, then zeros
    EXPECT_TRUE(r.s.failed);
    EXPECT_EQ(wn_stream_iu8(&r.s), 0);
    // The position stops at the size of the buffer, however many bytes the failed reads asked for.
    EXPECT_EQ(r.s.position, 3u);
}

// A length from the wire that the bytes left cannot hold allocates nothing for it.
TEST(MultiplayerStream, LyingStringLengthsAreRefused) {
    // Claims 40000 bytes where 2 follow. The 32-bit case below claims almost 4 GiB with a single
    // byte behind it.
    Reader r(test::WireBytes().u16(40000).raw({'a', 'b'}));
    EXPECT_EQ(wn_stream_istr(&r.s), nullptr);
    EXPECT_TRUE(r.s.failed);
    Reader u(test::WireBytes().u32(0xFFFFFFF0u).raw({'a'}));
    EXPECT_EQ(wn_stream_iutf8(&u.s), nullptr);
    EXPECT_TRUE(u.s.failed);
}

TEST(MultiplayerStream, WritesPastTheEndStoreWhatFitsAndFail) {
    // The first write takes two of the three bytes. Of the next four only the lowest, 03, still
    // fits, and the other three are dropped.
    Writer w(3);
    wn_stream_ou16(&w.s, 0x0201);
    wn_stream_ou32(&w.s, 0x06050403);
    EXPECT_TRUE(w.s.failed);
    EXPECT_EQ(w.s.position, 3u);
    EXPECT_EQ(w.buffer, (Bytes{1, 2, 3}));
}

// The bytes past the capacity are skipped; a capacity of 0 reads nothing at all.
TEST(MultiplayerStream, StrnCopiesAtMostTheCapacity) {
    Reader r(test::WireBytes().str("abcdef").str("xy").str("zz").u8(9));
    char small[4];
    // Six characters into four places: "abcd" is stored without a closing zero, hence memcmp, and
    // "ef" is skipped so that the next read begins at the length of "xy".
    EXPECT_EQ(wn_stream_istrn(&r.s, small, sizeof small), 4u);
    EXPECT_EQ(std::memcmp(small, "abcd", 4), 0);
    char big[8];
    EXPECT_EQ(wn_stream_istrn(&r.s, big, sizeof big), 2u);
    EXPECT_STREQ(big, "xy");
    // With no capacity even the length field stays unread, so "zz" can still be fetched
    // afterwards.
    const size_t before = r.s.position;
    EXPECT_EQ(wn_stream_istrn(&r.s, big, 0), 0u);
    EXPECT_EQ(r.s.position, before);
    EXPECT_EQ(wn_stream_istrn(&r.s, big, sizeof big), 2u);
    EXPECT_STREQ(big, "zz");
    EXPECT_EQ(wn_stream_iu8(&r.s), 9);
    EXPECT_FALSE(r.s.failed);
}

TEST(MultiplayerStream, CrcTrailerIsWrittenAndChecked) {
    Writer w(16, true);
    wn_stream_ou16(&w.s, 3);
    wn_stream_ou8(&w.s, 11);
    // Closing appends the trailer: 3 body bytes and 4 CRC bytes make 7.
    wn_stream_close(&w.s);
    EXPECT_EQ(w.s.position, 7u);
    const Bytes request = w.written();
    EXPECT_EQ(request, test::withTrailer({3, 0, 11}));

    Reader good(request, true);
    uint8_t body[3];
    // The body has to be consumed before the close, which takes the trailer from the current
    // position.
    wn_stream_ibytes(&good.s, body, 3);
    wn_stream_close(&good.s);
    EXPECT_EQ(good.s.status, 0);

    // Changes one bit in each of the 7 bytes in turn, so damage to the trailer counts as much as
    // damage to the body.
    for (size_t flip = 0; flip < request.size(); ++flip) {
        Bytes bad = request;
        bad[flip] ^= 0x10;
        Reader r(bad, true);
        wn_stream_ibytes(&r.s, body, 3);
        wn_stream_close(&r.s);
        EXPECT_EQ(r.s.status, 1) << "flipped byte " << flip;
    }

    // One trailer byte instead of four: a cut-off trailer ends with the same status as a wrong
    // one.
    Reader missing(Bytes{3, 0, 11, 0x12}, true);
    wn_stream_ibytes(&missing.s, body, 3);
    wn_stream_close(&missing.s);
    EXPECT_EQ(missing.s.status, 1);
}

TEST(MultiplayerStream, WithoutTheCrcFlagClosingDoesNothing) {
    Writer w(8);
    wn_stream_ou8(&w.s, 1);
    wn_stream_close(&w.s);
    EXPECT_EQ(w.s.position, 1u);
    // The status is 1 although no CRC was looked at, so 1 alone does not prove a mismatch; 0 is
    // what marks a passed check.
    EXPECT_EQ(w.s.status, 1);
}

// Operations that a mode does not have fail instead of jumping through a missing entry.
TEST(MultiplayerStream, OperationsOutsideTheModeFail) {
    Reader r({1, 2, 3});
    wn_stream_ou8(&r.s, 9);
    EXPECT_TRUE(r.s.failed);
    EXPECT_EQ(r.bytes, (Bytes{1, 2, 3}));

    Writer w(4);
    EXPECT_EQ(wn_stream_iu8(&w.s), 0);
    EXPECT_TRUE(w.s.failed);

    uint8_t buffer[4] = {};
    _wn_stream_t none;
    // 7 is no known mode, so the stream gets no operation table. Each call below has to notice
    // that before it uses `ops`.
    wn_stream_mfile_open(&none, buffer, sizeof buffer, 7, false);
    EXPECT_EQ(none.ops, nullptr);
    wn_stream_ou32(&none, 1);
    wn_stream_close(&none);
    EXPECT_EQ(wn_stream_iu32(&none), 0u);
    EXPECT_TRUE(none.failed);
}

}  // namespace
}  // namespace gw
