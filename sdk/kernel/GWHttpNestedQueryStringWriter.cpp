/*
 * Flattens nested serializer calls into one list of form parameters. The scalar and text overloads
 * of nviIo turn their value into text and name it with formatScoped, which reads the active
 * scopes, so a value must be written while its scopes are open. Data and stored inner streams
 * become file parts instead. The list grows in call order and is converted to request parameters
 * at the end.
 */
#include "sdk/kernel/GWHttpNestedQueryStringWriter.h"

#include <cstdio>

#include "platform/foundation/TextCodec.h"
#include "sdk/kernel/GWBinarySdbmKeyedWriter.h"
#include "sdk/kernel/GWHttpAsciiParameter.h"
#include "sdk/kernel/GWHttpBinaryParameter.h"

namespace gw {

GW_IMPLEMENT_RTTI(GWHttpNestedQueryStringWriter, GWOutputSerializer);

namespace {

// The first snprintf also measures: up to 511 characters fit the stack buffer with their
// terminator, and longer text is printed a second time into a string of the measured size.
template <typename... Args>
std::string format(const char* fmt, Args... args) {
    char buf[512];
    int n = std::snprintf(buf, sizeof buf, fmt, args...);
    if (n < 0) return {};
    if (static_cast<size_t>(n) < sizeof buf) return std::string(buf, static_cast<size_t>(n));
    std::string big(static_cast<size_t>(n) + 1, '\0');  // "%f" of a huge double runs to 300+ digits
    std::snprintf(big.data(), big.size(), fmt, args...);
    // Drops the extra byte that held the terminator.
    big.resize(static_cast<size_t>(n));
    return big;
}

}  // namespace

GWHttpNestedQueryStringWriter::GWHttpNestedQueryStringWriter() { setSerializeResourcesExternally(false); }

// The first scope gives its bare key. A later one adds "[]" when its parent is a series, dropping
// its own key, and its key in brackets otherwise: "a" then "b" gives "a[b]", or "a[]" if "a" is a
// series.
std::string GWHttpNestedQueryStringWriter::getCurrentScope() const {
    const auto& scopes = getActiveScopes();
    std::string scope;
    for (size_t j = 0; j < scopes.size(); ++j) {
        const char* key = scopes[j].key ? scopes[j].key->getAsString() : "";
        if (j == 0) {
            scope += key;
        } else if (scopes[j - 1].isSeries) {
            scope += "[]";
        } else {
            scope += "[";
            scope += key;
            scope += "]";
        }
    }
    return scope;
}

// Inside a series the key is ignored, so all its values share one name: in series "tags" within
// scope "user" that is "user[tags][]".
std::string GWHttpNestedQueryStringWriter::formatScoped(GWISerializerKey* key) const {
    const char* text = key ? key->getAsString() : "";
    if (getActiveScopes().empty()) return text;
    std::string name = getCurrentScope();
    if (isCurrentScopeASeries()) return name + "[]";
    return name + "[" + text + "]";
}

void GWHttpNestedQueryStringWriter::addAsciiParameter(std::string name, GWNullableString value) {
    mParameters.emplace_back(new GWHttpAsciiParameter(std::move(name), std::move(value)));
}

void GWHttpNestedQueryStringWriter::addBlobParameter(std::string name, GWData data) {
    GWPointer<GWBinaryMemorySink> sink(new GWBinaryMemorySink(std::move(data)));
    mParameters.emplace_back(new GWHttpBinaryParameter(std::move(name), sink, "blob"));
}

void GWHttpNestedQueryStringWriter::nviIo(GWISerializerKey* key, bool& value) {
    addAsciiParameter(formatScoped(key), format("%d", value ? 1 : 0));
}
void GWHttpNestedQueryStringWriter::nviIo(GWISerializerKey* key, int& value) {
    addAsciiParameter(formatScoped(key), format("%d", value));
}
// Unsigned values are written unsigned, so 2^31 and above stay positive.
void GWHttpNestedQueryStringWriter::nviIo(GWISerializerKey* key, unsigned int& value) {
    addAsciiParameter(formatScoped(key), format("%u", value));
}
void GWHttpNestedQueryStringWriter::nviIo(GWISerializerKey* key, long long& value) {
    addAsciiParameter(formatScoped(key), format("%lld", value));
}
// Sent with six decimals, so 0.5 becomes "0.500000" and 0.0000001 becomes "0.000000".
void GWHttpNestedQueryStringWriter::nviIo(GWISerializerKey* key, float& value) {
    addAsciiParameter(formatScoped(key), format("%f", static_cast<double>(value)));
}
void GWHttpNestedQueryStringWriter::nviIo(GWISerializerKey* key, double& value) {
    addAsciiParameter(formatScoped(key), format("%f", value));
}
// The bytes are read as UTF-8 into a text: bytes that are no UTF-8 give none, sent as an empty value.
void GWHttpNestedQueryStringWriter::nviIo(GWISerializerKey* key, std::string& value) {
    addAsciiParameter(formatScoped(key), TextCodec::isValidUtf8(value) ? GWNullableString(value) : std::nullopt);
}
void GWHttpNestedQueryStringWriter::nviIo(GWISerializerKey* key, GWNullableString& value) {
    addAsciiParameter(formatScoped(key), value);
}
// A file part is named by its key alone: the form's file fields are not nested.
void GWHttpNestedQueryStringWriter::nviIo(GWISerializerKey* key, GWData& value) {
    addBlobParameter(key ? key->getAsString() : "", value);
}

// The sink is not kept here; storeInnerStreamOfType gets it back from the writer through
// getDataSink.
GWPointer<GWISerializer> GWHttpNestedQueryStringWriter::createSerializerForInnerStreamOfType(const GWRTTI*) {
    GWPointer<GWBinarySink> sink(new GWBinaryMemorySink);
    return GWPointer<GWISerializer>(new GWBinarySdbmKeyedWriter(sink, false));
}

// The part takes the scope's own name with no key added: scopes "user" and "photo" give
// "user[photo]", and with no scope open the name is empty.
void GWHttpNestedQueryStringWriter::storeInnerStreamOfType(GWISerializer* inner, const GWRTTI*) {
    auto* writer = GWKindCast<GWBinaryKeyedWriter>(inner);
    if (!writer) return;
    GWPointer<GWBinarySink> sink = writer->getDataSink();
    auto* memory = GWKindCast<GWBinaryMemorySink>(sink.get());
    if (!memory) return;
    mParameters.emplace_back(new GWHttpBinaryParameter(getCurrentScope(), GWPointer<GWBinaryMemorySink>(memory),
                                                       writer->GetRTTI()->getName()));
}

// File bytes are read from their sinks here, so whatever was written to a sink before this call is
// included. The collected list stays as it was.
std::vector<Ref<URLRequestParameter>> GWHttpNestedQueryStringWriter::getQueryParametersAsURLRequestParameters() const {
    std::vector<Ref<URLRequestParameter>> out;
    out.reserve(mParameters.size());
    for (const auto& p : mParameters) out.push_back(p->getAsURLRequestParameter());
    return out;
}

}  // namespace gw
