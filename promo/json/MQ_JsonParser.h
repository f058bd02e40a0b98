#pragma once
// The promotion client's strict JSON reader: UTF-8 text in, gw::Value out. Objects become
// dictionaries, arrays arrays, strings strings, true and false bools and null the null Value.
// Numbers become exact decimals (Value::decimal) with every digit they were written with, whatever
// their form: "2", "2.0" and "0.2e1" are the same number. One whose first digit stands for a power of
// ten beyond a double's range (below 10^-324 or above 10^308) is refused ("Failed creating decimal
// instance"), so that a few bytes of input never stand for a huge text written back.
//
// Beyond RFC 8259 it accepts what the promotion server's JavaScript has always been allowed to
// send: vertical tab and form feed count as white space, and the comma between array elements or
// object members may be left out. It refuses: trailing commas, leading zeros and plus signs, lone
// or misordered surrogate escapes, raw control characters and bytes that are not UTF-8 in strings,
// nesting beyond maxDepth, and anything after the value.
//
// The values read from a text take at most mostBytesPerByte() bytes of memory for each of its bytes
// (8 unless set), beyond kAllowedBytes that any text may take: a document whose values would take
// more (nests of arrays of one item, arrays of arrays of one zero, at scale) is refused (code 14) as
// soon as a container closes past the bound, the items of the containers still open counted, so that
// no reply makes the client grow out of proportion to its size. Empty arrays and objects take no memory besides
// their place in the container around them, and a large array takes the reader's block of its items
// rather than a copy.

#include <optional>
#include <string>
#include <string_view>

#include "platform/foundation/Value.h"
#include "promo/json/MQ_JsonBase.h"
#include "promo/json/MQ_JsonStack.h"

namespace gw {

// The powers of ten a number's first digit may stand for.
constexpr int kMQJsonLeastDecimalPower = -324;
constexpr int kMQJsonMostDecimalPower = 308;

class MQ_JsonParser : public MQ_JsonBase {
public:
    static constexpr uint32_t kMostBytesPerByte = 8;
    static constexpr size_t kAllowedBytes = 64 * 1024;

    // Any JSON value at top level (a "fragment": also a bare string, number, true, false or null).
    // nullopt stands for no input (code 12). Answers the value, or nullopt with the reasons in
    // errorTrace(). The text need only live during the call.
    std::optional<Value> fragmentWithString(std::optional<std::string_view> text);
    // As fragmentWithString, but the value must be an object or an array (else code 4).
    std::optional<Value> objectWithString(std::optional<std::string_view> text);

    // The most bytes of memory the values may take a byte of text, beyond kAllowedBytes; 0 lifts the
    // bound, for a text that does not come from outside.
    uint32_t mostBytesPerByte() const { return mostBytesPerByte_; }
    void setMostBytesPerByte(uint32_t bytes) { mostBytesPerByte_ = bytes; }

private:
    bool parseValue(Value& out);
    // After the opening quote: the string's text, a view into the input or into `unescaped_` that
    // holds until the next string is read.
    bool parseString(std::string_view& out);
    // parseString's way for a string that is long, has escapes or bytes above ASCII, or ends the input.
    bool parseLongString(std::string_view& out);
    // From an escape on (the text before it written into `unescaped_` up to `at`): the rest of a
    // string with escapes, written on at `at`, past the closing quote.
    bool parseEscapedString(char*& at);
    bool appendUnicodeEscape(char*& at);
    bool parseUnicodeEscape(char*& at);
    bool parseQuad(uint32_t& out);
    bool parseNumber(Value& out);
    // A container (`open` is its opening bracket or brace, at the read position) with everything in it.
    bool parseContainer(char open, Value& out);

    // The byte at the read position; 0 at the end of the input, as a terminating NUL would be.
    char peek() const { return c_ < end_ ? *c_ : '\0'; }
    bool atEnd() const { return c_ >= end_; }
    // Space, tab, line feed, vertical tab, form feed and carriage return.
    void skipWhiteSpace() {
        while (c_ < end_ && (*c_ == ' ' || (*c_ >= '\t' && *c_ <= '\r'))) ++c_;
    }

    const char* c_ = nullptr;    // read position
    const char* end_ = nullptr;  // one past the last byte of the input
    // The memory the values read so far hold beyond their own 16 bytes (Value::heldBytes), and the
    // most the text lets them hold.
    size_t heldBytes_ = 0;
    size_t mostHeldBytes_ = 0;
    uint32_t mostBytesPerByte_ = kMostBytesPerByte;
    // Counts what a string value of `size` bytes holds (a key's too).
    void countString(size_t size) { heldBytes_ += Value::heldBytes(Value::Kind::String, size); }

    class ScratchLoan;

    // An open container while a document is read: where its items begin on the elements' or the
    // members' stack, and an object's member whose value is being read.
    struct Frame {
        size_t first;
        size_t key;
        bool object;
    };

    // Scratch space kept across values, so a container is built once at its final size and a string
    // with escapes is assembled without growing its final storage: the elements of every open array
    // and the members of every open object (each owns the top of its stack from where it began), the
    // open containers, and the text being unescaped (its whole size is room; a string read into it is
    // a view of its start). Each starts in a room of the reader's own, enough for a reply of a few
    // kilobytes, so that a small document's read touches no memory for them; one that grows beyond it
    // goes to the pool, and the thread keeps it for its next read (lent to a read, which starts with
    // it).
    static constexpr size_t kFirstElements = 32;
    static constexpr size_t kFirstMembers = 16;
    static constexpr uint32_t kFirstFrames = 8;
    static constexpr size_t kFirstUnescaped = 256;
    // The most a thread keeps of a read's grown scratch, for each of its stacks.
    static constexpr size_t kKeptScratchBytes = size_t{1} << 20;
    MQ_JsonStack<Value, kFirstElements> elements_;
    MQ_JsonStack<Value::Dictionary::value_type, kFirstMembers> members_;
    // The open containers, innermost last, in room for frameRoom_ of them; made as deep as the read
    // may go the first time a document nests deeper than its first room.
    Frame* frames_ = nullptr;
    uint32_t frameRoom_ = 0;
    Frame firstFrames_[kFirstFrames];
    // Makes the room of frames_ as deep as levelLimit(), keeping the first `used`; false (with code
    // 7) when it already is.
    bool deepenFrames(size_t used);
    char* unescaped_ = nullptr;  // of unescapedSize_ bytes
    size_t unescapedSize_ = 0;
    char firstUnescaped_[kFirstUnescaped];
    // Makes `unescaped_` a new block of `size` bytes that starts with the first `used` of the old one.
    void growUnescaped(size_t size, size_t used);
};

}  // namespace gw
