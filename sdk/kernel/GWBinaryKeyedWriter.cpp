#include "sdk/kernel/GWBinaryKeyedWriter.h"

#include <cstring>

#include "sdk/kernel/GWBinaryKeyedMarker.h"
#include "sdk/kernel/NextStepEncoding.h"

namespace gw {

GW_IMPLEMENT_RTTI(GWBinaryKeyedWriter, GWOutputSerializer);

namespace {

// The value's bytes in little-endian order, whatever the host's order.
template <typename T>
void storeLE(uint8_t* out, T value) {
    uint64_t bits = 0;
    std::memcpy(&bits, &value, sizeof value);
    for (size_t i = 0; i < sizeof value; ++i) out[i] = static_cast<uint8_t>(bits >> (8 * i));
}

}  // namespace

GWBinaryKeyedWriter::GWBinaryKeyedWriter(bool serializeResourcesExternally) {
    setSerializeResourcesExternally(serializeResourcesExternally);
}

GWBinaryKeyedWriter::~GWBinaryKeyedWriter() {
    if (!mSink) return;
    // Scopes the user left open would leave the stream unbalanced; close them with the root.
    for (size_t i = 0; i <= getActiveScopes().size(); ++i) writeBytes(&GWBinaryKeyedMarker::kScopeClose, 1);
}

void GWBinaryKeyedWriter::initialize(GWPointer<GWBinarySink> sink) {
    // Once: a second call would open a second root scope in the middle of the stream, which would then
    // no longer balance (a stream no reader can take). A null sink is no sink: the writer goes on
    // waiting for one rather than losing what is written to nothing.
    if (mSink || !sink) return;
    mSink = std::move(sink);
    GWPointer<GWISerializerKey> root = createKey("root");
    GWBinaryKeyedWriter::onScopePushed(root.get());
}

void GWBinaryKeyedWriter::writeBytes(const void* bytes, unsigned int size) {
    if (mSink) mSink->write(bytes, size);
}

void GWBinaryKeyedWriter::writeKey(GWISerializerKey* key) {
    const char* text = key ? key->getAsString() : "";
    size_t length = std::strlen(text);
    // The length byte says at most 255: a longer key is cut to its first 255 bytes. Taken modulo 256
    // it would wrap to a short key (256 bytes to the empty key, 257 to its first letter) that may be
    // another value's, and a reader would take this value for that one (corrupted data).
    uint8_t n = static_cast<uint8_t>(length > 255 ? 255 : length);
    writeBytes(&n, 1);
    writeBytes(text, n);
}

void GWBinaryKeyedWriter::writeData(GWISerializerKey* key, unsigned int size, const void* bytes) {
    writeBytes(&GWBinaryKeyedMarker::kValue, 1);
    writeKey(key);
    uint8_t sizeBytes[4];
    storeLE(sizeBytes, size);
    writeBytes(sizeBytes, 4);
    writeBytes(bytes, size);
}

namespace {
template <typename T>
void writeNumber(GWBinaryKeyedWriter& w, GWISerializerKey* key, T value) {
    uint8_t bytes[sizeof value];
    storeLE(bytes, value);
    w.writeData(key, sizeof value, bytes);
}
}  // namespace

void GWBinaryKeyedWriter::nviIo(GWISerializerKey* key, bool& value) {
    uint8_t b = value ? 1 : 0;
    writeData(key, 1, &b);
}
void GWBinaryKeyedWriter::nviIo(GWISerializerKey* key, int& value) { writeNumber(*this, key, value); }
void GWBinaryKeyedWriter::nviIo(GWISerializerKey* key, unsigned int& value) { writeNumber(*this, key, value); }
void GWBinaryKeyedWriter::nviIo(GWISerializerKey* key, long long& value) { writeNumber(*this, key, value); }
void GWBinaryKeyedWriter::nviIo(GWISerializerKey* key, float& value) { writeNumber(*this, key, value); }
void GWBinaryKeyedWriter::nviIo(GWISerializerKey* key, double& value) { writeNumber(*this, key, value); }

void GWBinaryKeyedWriter::nviIo(GWISerializerKey* key, std::string& value) {
    writeData(key, static_cast<unsigned int>(value.size()), value.data());
}

void GWBinaryKeyedWriter::nviIo(GWISerializerKey* key, GWNullableString& value) {
    std::optional<std::string> encoded;
    if (value) encoded = utf8ToNextStep(*value);
    if (!encoded) encoded.emplace();
    writeData(key, static_cast<unsigned int>(encoded->size()), encoded->data());
}

void GWBinaryKeyedWriter::nviIo(GWISerializerKey* key, GWData& value) {
    writeData(key, static_cast<unsigned int>(value.size()), value.data());
}

void GWBinaryKeyedWriter::onScopePushed(GWISerializerKey* key) {
    writeBytes(&GWBinaryKeyedMarker::kScopeOpen, 1);
    writeKey(key);
}

void GWBinaryKeyedWriter::onScopePopped(GWISerializerKey*) { writeBytes(&GWBinaryKeyedMarker::kScopeClose, 1); }

void GWBinaryKeyedWriter::beginEncodeType(const GWRTTI* type) {
    if (!type) return;
    unsigned int hash = type->getHash().getHash();
    io("___type", hash);
}

}  // namespace gw
