// The JSON reader on arbitrary bytes: it must end every input with a value or an error trace, never a
// fault; a value it reads must be written by the writer and read back to the same value, and each of
// its objects must list its keys in byte order, each once and found by a look-up.

#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "promo/json/MQ_JsonParser.h"
#include "promo/json/MQ_JsonWriter.h"

namespace {

bool keysInOrder(const gw::Value& v) {
    if (v.isArray()) {
        for (const gw::Value& item : v.arrayRef())
            if (!keysInOrder(item)) return false;
    } else if (v.isDictionary()) {
        const gw::Value::Dictionary& d = v.dictRef();
        const gw::Value::Dictionary::value_type* before = nullptr;
        for (const auto& entry : d) {
            if (before && !(before->first.view() < entry.first.view())) return false;
            if (d.find(entry.first.view()) != &entry || !keysInOrder(entry.second)) return false;
            before = &entry;
        }
    }
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace gw;
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    MQ_JsonParser parser;
    std::optional<Value> value = parser.fragmentWithString(text);
    if (!value) {
        if (parser.errorTrace().empty()) std::abort();
        return 0;
    }
    if (!parser.errorTrace().empty() || !keysInOrder(*value)) std::abort();
    MQ_JsonWriter writer;
    for (bool indented : {false, true}) {
        writer.setHumanReadable(indented);
        std::optional<std::string> written = writer.stringWithFragment(*value);
        if (!written) std::abort();
        std::optional<Value> again = parser.fragmentWithString(*written);
        if (!again || !(*again == *value)) std::abort();
    }
    return 0;
}
