#pragma once
// One read of a JSON text by our reader and by RapidJSON's DOM in its two modes, each answering the
// size of the top container read (0 when the text was refused): what the promotion benchmark and the
// one-read program time.

#include <optional>
#include <rapidjson/document.h>
#include <string>

#include "platform/foundation/Value.h"
#include "promo/json/MQ_JsonParser.h"

namespace gw {

inline size_t readOurs(const std::string& text) {
    MQ_JsonParser parser;
    std::optional<Value> v = parser.objectWithString(text);
    return v ? v->size() : 0;
}
// With no bound on the memory a byte of text may cost: for the documents of deep nests, whose values
// take some 16 bytes a byte (a container of one item a level), which a reply may not.
inline size_t readOursUnbounded(const std::string& text) {
    MQ_JsonParser parser;
    parser.setMostBytesPerByte(0);
    std::optional<Value> v = parser.objectWithString(text);
    return v ? v->size() : 0;
}

template <unsigned Flags>
size_t readRapidIn(const std::string& text) {
    rapidjson::Document d;
    d.Parse<Flags>(text.data(), text.size());
    if (d.HasParseError()) return 0;
    return d.IsObject() ? d.MemberCount() : d.Size();
}
inline size_t readRapid(const std::string& text) { return readRapidIn<rapidjson::kParseDefaultFlags>(text); }
// As ours does: strings checked as UTF-8, numbers read exactly.
inline size_t readRapidSame(const std::string& text) {
    return readRapidIn<rapidjson::kParseValidateEncodingFlag | rapidjson::kParseFullPrecisionFlag>(text);
}

}  // namespace gw
