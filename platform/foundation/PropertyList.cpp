/*
 * Converts between Value trees and XML property list text. Reading hands the whole input to expat,
 * whose callbacks work on a stack of open elements: a start tag pushes a Frame if its parent
 * allows it, text gathers in the top frame, and an end tag pops the frame, builds its Value and
 * gives it to the parent. The first violation records a message and a line and stops the parser,
 * and callbacks that still arrive do nothing. Writing walks the Value recursively and appends
 * indented elements to one string.
 */
#include "platform/foundation/PropertyList.h"

#include <expat.h>

#include <charconv>
#include <climits>
#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

#include "platform/foundation/AtomicFile.h"
#include "platform/foundation/TextCodec.h"

namespace gw {
namespace {

// Just the four characters XML counts as white space; std::isspace would add form feed and
// vertical tab and depend on the locale.
bool isXmlSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

// Numbers ------------------------------------------------------------------------------------------------

std::string_view trim(std::string_view s) {
    while (!s.empty() && isXmlSpace(s.front())) s.remove_prefix(1);
    while (!s.empty() && isXmlSpace(s.back())) s.remove_suffix(1);
    return s;
}

// Decimal or 0x hexadecimal, optional sign, within int64.
bool parseInteger(std::string_view s, int64_t& out) {
    s = trim(s);
    bool negative = false;
    if (!s.empty() && (s[0] == '-' || s[0] == '+')) {
        negative = s[0] == '-';
        s.remove_prefix(1);
    }
    int base = 10;
    // Needs at least one character after the prefix. A bare "0x" stays decimal, where parsing
    // stops at the x and the check for leftovers refuses it.
    if (s.size() > 2 && s[0] == '0' && (s[1] == 'x' || s[1] == 'X')) {
        base = 16;
        s.remove_prefix(2);
    }
    if (s.empty()) return false;
    // Parsed unsigned because the magnitude of INT64_MIN, 9223372036854775808, does not fit an
    // int64_t. from_chars takes no sign for unsigned types, so "--5" fails too.
    uint64_t magnitude = 0;
    auto res = std::from_chars(s.data(), s.data() + s.size(), magnitude, base);
    // Comparing the end pointer refuses trailing characters, as in "12a"; a number too big for 64
    // bits comes back as an error code.
    if (res.ec != std::errc() || res.ptr != s.data() + s.size()) return false;
    if (negative) {
        if (magnitude > uint64_t(INT64_MAX) + 1) return false;
        // INT64_MIN is written out because its magnitude cannot be cast to int64_t and then
        // negated.
        out = magnitude == uint64_t(INT64_MAX) + 1 ? INT64_MIN : -static_cast<int64_t>(magnitude);
    } else {
        if (magnitude > uint64_t(INT64_MAX)) return false;
        out = static_cast<int64_t>(magnitude);
    }
    return true;
}

bool parseReal(std::string_view s, double& out) {
    s = trim(s);
    bool negative = false;
    // The sign is taken off by hand because from_chars does not accept a leading plus.
    if (!s.empty() && (s[0] == '+' || s[0] == '-')) {
        negative = s[0] == '-';
        s.remove_prefix(1);
    }
    // from_chars would accept a minus here, so without this test "+-5" would read as -5.
    if (s.empty() || s[0] == '+' || s[0] == '-') return false;
    double d = 0;
    // The general format also reads "infinity" and "nan", so the non-finite spellings of
    // formatReal can be read back.
    auto res = std::from_chars(s.data(), s.data() + s.size(), d, std::chars_format::general);
    if (res.ec != std::errc() || res.ptr != s.data() + s.size()) return false;
    out = negative ? -d : d;
    return true;
}

std::string formatReal(double d) {
    if (std::isnan(d)) return "nan";
    if (std::isinf(d)) return d > 0 ? "+infinity" : "-infinity";
    char buf[64];
    // Without a precision, to_chars gives the shortest text that reads back as the same double, so
    // 0.1 becomes "0.1". Such a text has at most 24 characters, well within the buffer.
    auto res = std::to_chars(buf, buf + sizeof buf, d);
    return std::string(buf, res.ptr);
}

// Reader ------------------------------------------------------------------------------------------------

enum class Element { Plist, Dict, Array, Key, String, Integer, Real, True, False, Date, Data, Null, Unknown };

// The comparison is case-sensitive, as XML names are: "Dict" is Unknown, and start() refuses it.
Element elementOf(const char* name) {
    static const std::pair<const char*, Element> kNames[] = {
        {"plist", Element::Plist}, {"dict", Element::Dict},     {"array", Element::Array}, {"key", Element::Key},
        {"string", Element::String}, {"integer", Element::Integer}, {"real", Element::Real},
        {"true", Element::True},   {"false", Element::False},   {"date", Element::Date},   {"data", Element::Data},
        {"null", Element::Null},
    };
    for (const auto& [text, element] : kNames)
        if (std::strcmp(name, text) == 0) return element;
    return Element::Unknown;
}

const char* nameOf(Element e) {
    switch (e) {
        case Element::Plist: return "plist";
        case Element::Dict: return "dict";
        case Element::Array: return "array";
        case Element::Key: return "key";
        case Element::String: return "string";
        case Element::Integer: return "integer";
        case Element::Real: return "real";
        case Element::True: return "true";
        case Element::False: return "false";
        case Element::Date: return "date";
        case Element::Data: return "data";
        case Element::Null: return "null";
        case Element::Unknown: break;
    }
    return "?";
}

// Elements whose content is text (everything else holds elements or nothing).
bool holdsText(Element e) {
    return e == Element::Key || e == Element::String || e == Element::Integer || e == Element::Real ||
           e == Element::Date || e == Element::Data;
}

// One open element on the reader's stack. Only the members that belong to its kind are filled; the
// others stay empty.
struct Frame {
    Element element;
    std::string text;                 // text elements: their content
    Value::Array array;               // array: the items so far
    Value::Dictionary::Entries dict;  // dict: the entries so far, in document order
    std::string key;                  // dict: the key waiting for its value
    // Kept apart from the key text because an empty <key></key> is a valid key that also waits for
    // a value.
    bool hasKey = false;
    std::optional<Value> plistValue;  // plist: its one value
};

// Good for one document: the parser, stack, result and message are not reset after parse(). It is
// not copyable because it owns the expat parser, which in turn holds a pointer to this object.
class Reader {
public:
    Reader() : parser_(XML_ParserCreate(nullptr)) {
        // The constructor cannot answer an error, so a null parser is left for parse() to report.
        if (!parser_) return;
        XML_SetUserData(parser_, this);
        XML_SetElementHandler(parser_, &Reader::onStart, &Reader::onEnd);
        XML_SetCharacterDataHandler(parser_, &Reader::onText);
        // A document that declares its own entities is refused. The predefined ones, such as
        // &amp;, need no declaration and still work.
        XML_SetEntityDeclHandler(parser_, &Reader::onEntityDecl);
    }
    ~Reader() {
        if (parser_) XML_ParserFree(parser_);
    }
    Reader(const Reader&) = delete;
    Reader& operator=(const Reader&) = delete;

    std::optional<Value> parse(std::string_view bytes, PropertyListError* error) {
        auto fail = [&](std::string message, int line) -> std::optional<Value> {
            if (error) *error = PropertyListError{std::move(message), line};
            return std::nullopt;
        };
        if (!parser_) return fail("out of memory", 0);
        if (trim(bytes).empty()) return fail("empty property list", 0);
        if (bytes.substr(0, 6) == "bplist") return fail("binary property lists are not supported", 0);
        // XML_Parse takes the length as an int, so a longer input would be cut by the cast below.
        if (bytes.size() > static_cast<size_t>(INT_MAX)) return fail("property list too large", 0);

        // XML_TRUE marks this as the last piece, which makes expat report elements left open at
        // the end.
        XML_Status status = XML_Parse(parser_, bytes.data(), static_cast<int>(bytes.size()), XML_TRUE);
        // Tested before the status: after stop() expat only reports that parsing was aborted,
        // while message_ says why and line_ where.
        if (!message_.empty()) return fail(message_, line_);
        if (status != XML_STATUS_OK)
            return fail(XML_ErrorString(XML_GetErrorCode(parser_)),
                        static_cast<int>(XML_GetCurrentLineNumber(parser_)));
        if (!result_) return fail("no value found", static_cast<int>(XML_GetCurrentLineNumber(parser_)));
        return std::move(result_);
    }

private:
    // expat calls plain functions, so the user data set in the constructor leads back to the
    // object. Attributes, such as the plist version, are ignored.
    static void XMLCALL onStart(void* self, const XML_Char* name, const XML_Char**) {
        static_cast<Reader*>(self)->start(name);
    }
    static void XMLCALL onEnd(void* self, const XML_Char*) { static_cast<Reader*>(self)->end(); }
    static void XMLCALL onText(void* self, const XML_Char* s, int len) {
        static_cast<Reader*>(self)->text(std::string_view(s, static_cast<size_t>(len)));
    }
    static void XMLCALL onEntityDecl(void* self, const XML_Char*, int, const XML_Char*, int, const XML_Char*,
                                     const XML_Char*, const XML_Char*, const XML_Char*) {
        static_cast<Reader*>(self)->stop("entity declarations are not allowed");
    }

    // Keeps the first failure only. The line is taken now, while the parser stands at the
    // offending spot. XML_FALSE makes the stop final, not a pause that could be resumed.
    void stop(std::string message) {
        if (!message_.empty()) return;
        message_ = std::move(message);
        line_ = static_cast<int>(XML_GetCurrentLineNumber(parser_));
        XML_StopParser(parser_, XML_FALSE);
    }

    void start(const char* name) {
        // expat may still deliver some callbacks after a stop, such as the end of an empty
        // element, so each handler checks for a failure first.
        if (!message_.empty()) return;
        Element e = elementOf(name);
        // An unknown element ends the parse; skipping it could leave a key without its value or
        // lose data silently.
        if (e == Element::Unknown) return stop(std::string("unknown element <") + name + ">");
        // The stack holds the elements already open, <plist> included, so exactly kMaxDepth may be
        // open at once and the next one is refused.
        if (stack_.size() >= static_cast<size_t>(PropertyList::kMaxDepth))
            return stop("nesting deeper than " + std::to_string(PropertyList::kMaxDepth) + " levels");
        if (stack_.empty()) {
            // The root need not be <plist>: a bare <dict> or <string> is accepted. Refusing <key>
            // here and in the other parents is what lets end() rely on a dict below each key.
            if (e == Element::Key) return stop("<key> outside a <dict>");
        } else {
            Frame& parent = stack_.back();
            switch (parent.element) {
                case Element::Plist:
                    if (e == Element::Plist) return stop("<plist> inside <plist>");
                    if (e == Element::Key) return stop("<key> outside a <dict>");
                    if (parent.plistValue) return stop("more than one value in <plist>");
                    break;
                case Element::Dict:
                    if (e == Element::Key) {
                        // Two keys in a row would lose the first one, since a dict frame has room
                        // for a single pending key.
                        if (parent.hasKey) return stop("<key> \"" + parent.key + "\" has no value");
                    } else {
                        if (!parent.hasKey) return stop(std::string("<") + name + "> in <dict> without a <key>");
                        if (e == Element::Plist) return stop("<plist> inside <dict>");
                    }
                    break;
                case Element::Array:
                    if (e == Element::Key) return stop("<key> outside a <dict>");
                    if (e == Element::Plist) return stop("<plist> inside <array>");
                    break;
                // Text elements and <true>, <false> and <null> hold no elements.
                default:
                    return stop(std::string("element <") + name + "> inside <" + nameOf(parent.element) + ">");
            }
        }
        stack_.push_back(Frame{e, {}, {}, {}, {}, false, std::nullopt});
    }

    void text(std::string_view s) {
        if (!message_.empty() || stack_.empty()) return;
        Frame& top = stack_.back();
        if (holdsText(top.element)) {
            // Appended, not assigned, because expat may split one text into several calls, for
            // instance around a line break or an entity.
            top.text.append(s);
        } else if (!trim(s).empty()) {
            // White space between the tags of a container is only layout and is dropped; in
            // <dict>abc</dict> the text is an error.
            stop(std::string("text inside <") + nameOf(top.element) + ">");
        }
    }

    void end() {
        if (!message_.empty() || stack_.empty()) return;
        // Taken off the stack before the value is built, so that from here on the top of the stack
        // is the parent.
        Frame top = std::move(stack_.back());
        stack_.pop_back();
        Value value;
        switch (top.element) {
            case Element::Key:
                stack_.back().key = std::move(top.text);  // a key always has a dict parent
                stack_.back().hasKey = true;
                return;
            case Element::Plist:
                if (!top.plistValue) return stop("<plist> holds no value");
                // start() refuses <plist> inside any element, so this is the root, and its value
                // becomes the result without passing through a parent.
                result_ = std::move(top.plistValue);
                return;
            case Element::Dict:
                // Catches a key at the very end of the dict; a key followed by another key was
                // already refused in start().
                if (top.hasKey) return stop("<key> \"" + top.key + "\" has no value");
                // A repeated key keeps its last value.
                value = Value::dictFromEntries(top.dict.data(), top.dict.data() + top.dict.size());
                break;
            case Element::Array: value = Value(std::move(top.array)); break;
            case Element::String: value = Value(std::move(top.text)); break;
            case Element::Integer: {
                int64_t i = 0;
                // The quoted text is trimmed for the message only; parseInteger trims its own
                // copy.
                if (!parseInteger(top.text, i)) return stop("bad <integer> \"" + std::string(trim(top.text)) + "\"");
                value = Value(i);
                break;
            }
            case Element::Real: {
                double d = 0;
                if (!parseReal(top.text, d)) return stop("bad <real> \"" + std::string(trim(top.text)) + "\"");
                value = Value(d);
                break;
            }
            case Element::True: value = Value(true); break;
            case Element::False: value = Value(false); break;
            // The default-made Value already stands for <null/>.
            case Element::Null: break;
            case Element::Date: {
                Date d;
                if (!Date::parseISO8601(trim(top.text), d))
                    return stop("bad <date> \"" + std::string(trim(top.text)) + "\"");
                value = Value(d);
                break;
            }
            case Element::Data: {
                std::optional<Value::Bytes> bytes = TextCodec::base64Decode(top.text);
                if (!bytes) return stop("bad Base64 in <data>");
                value = Value(std::move(*bytes));
                break;
            }
            case Element::Unknown: return;
        }
        // A root without <plist> around it: the value itself is the result.
        if (stack_.empty()) {
            result_ = std::move(value);
            return;
        }
        Frame& parent = stack_.back();
        switch (parent.element) {
            case Element::Plist: parent.plistValue = std::move(value); break;
            case Element::Array: parent.array.push_back(std::move(value)); break;
            case Element::Dict:
                // Pairs the value with the key that waited for it. Clearing hasKey lets the next
                // <key> in; otherwise start() would report this key as having no value.
                parent.dict.emplace_back(std::move(parent.key), std::move(value));
                parent.key.clear();
                parent.hasKey = false;
                break;
            // Not reached by an accepted document, since start() lets only the three kinds above
            // have children.
            default: break;
        }
    }

    XML_Parser parser_;
    std::vector<Frame> stack_;
    std::optional<Value> result_;
    // Empty means no failure so far; the handlers use it as their stop flag.
    std::string message_;
    int line_ = 0;
};

// Writer ------------------------------------------------------------------------------------------------

void writeValue(std::string& out, const Value& v, int level) {
    // Each call indents its own first line and ends with a line break, so a container only has to
    // pass level + 1 for its items.
    auto indent = [&](int lvl) { out.append(static_cast<size_t>(lvl), '\t'); };
    indent(level);
    switch (v.kind()) {
        // Not part of Apple's plist format, but the reader above accepts it, so null values
        // survive a round trip here.
        case Value::Kind::Null: out += "<null/>\n"; break;
        case Value::Kind::Bool: out += v.asBool() ? "<true/>\n" : "<false/>\n"; break;
        case Value::Kind::Integer: out += "<integer>" + std::to_string(v.asInt()) + "</integer>\n"; break;
        case Value::Kind::Double: out += "<real>" + formatReal(v.asDouble()) + "</real>\n"; break;
        // Written with its own digits but under the same tag as a double, so it reads back as a
        // Double and no longer as a Decimal.
        case Value::Kind::Decimal: out += "<real>" + v.decimalString() + "</real>\n"; break;
        case Value::Kind::String:
            out += "<string>";
            TextCodec::appendXmlText(out, v.stringView());
            out += "</string>\n";
            break;
        case Value::Kind::Date: out += "<date>" + v.asDate().iso8601() + "</date>\n"; break;
        case Value::Kind::Data: {
            std::string text = TextCodec::base64Encode(v.dataRef());
            // 45 bytes encode to 60 characters and stay on one line. 100 bytes encode to 136 and
            // are split into rows of 76 and 60.
            if (text.size() <= 60) {
                out += "<data>" + text + "</data>\n";
                break;
            }
            out += "<data>\n";
            for (size_t i = 0; i < text.size(); i += 76) {
                indent(level);
                // append stops at the end of the text, so the last row may be shorter than 76.
                out.append(text, i, 76);
                out += '\n';
            }
            indent(level);
            out += "</data>\n";
            break;
        }
        case Value::Kind::Array:
            if (v.arrayRef().empty()) {
                out += "<array/>\n";
                break;
            }
            out += "<array>\n";
            for (const Value& item : v.arrayRef()) writeValue(out, item, level + 1);
            indent(level);
            out += "</array>\n";
            break;
        case Value::Kind::Dictionary:
            if (v.dictRef().empty()) {
                out += "<dict/>\n";
                break;
            }
            out += "<dict>\n";
            for (const auto& [key, item] : v.dictRef()) {
                indent(level + 1);
                out += "<key>";
                TextCodec::appendXmlText(out, key);
                out += "</key>\n";
                writeValue(out, item, level + 1);
            }
            indent(level);
            out += "</dict>\n";
            break;
    }
}

}  // namespace

std::string PropertyListError::describe() const {
    return line > 0 ? "line " + std::to_string(line) + ": " + message : message;
}

std::optional<Value> PropertyList::read(std::string_view bytes, PropertyListError* error) {
    // A new Reader for each call, so no parser state is left over from an earlier document or
    // shared between threads.
    Reader reader;
    return reader.parse(bytes, error);
}

std::optional<Value> PropertyList::readFile(const std::filesystem::path& path, PropertyListError* error) {
    std::string bytes;
    std::error_code ec;
    if (!AtomicFile::read(path, bytes, ec)) {
        // This message names the file; errors from the parse below carry a line but no path, so
        // callers that log them add the path themselves.
        if (error) *error = PropertyListError{"cannot read " + path.string() + ": " + ec.message(), 0};
        return std::nullopt;
    }
    return read(bytes, error);
}

std::string PropertyList::write(const Value& root) {
    std::string out =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
        "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
        "<plist version=\"1.0\">\n";
    // The root value starts at level 0, so it stands at the same indentation as <plist> and not
    // one tab deeper.
    writeValue(out, root, 0);
    out += "</plist>\n";
    return out;
}

bool PropertyList::writeFile(const std::filesystem::path& path, const Value& root, int mode, std::string* error) {
    // The whole text is built in memory before the file is touched.
    return AtomicFile::write(path, write(root), mode, error);
}

}  // namespace gw
