/*
 * Reads a keyed binary stream by key rather than by position. initialize copies the source into
 * one buffer, and parse indexes it as a flat list of elements with offsets into that buffer, plus
 * a list of element indices for each scope. The nviIo overloads look up a key in the innermost
 * open scope through take, which marks the entry consumed, so repeated keys come out in stream
 * order. A value that is missing or of the wrong size leaves the caller's variable as it was.
 */
#include "sdk/kernel/GWBinaryKeyedReader.h"

#include <cstring>

#include "sdk/kernel/GWBinaryKeyedMarker.h"
#include "sdk/kernel/GWRTTIRepository.h"
#include "sdk/kernel/NextStepEncoding.h"

namespace gw {

GW_IMPLEMENT_RTTI(GWBinaryKeyedReader, GWInputSerializer);

namespace {

constexpr char kScopeOpen = GWBinaryKeyedMarker::kScopeOpen;
constexpr char kScopeClose = GWBinaryKeyedMarker::kScopeClose;
constexpr char kValue = GWBinaryKeyedMarker::kValue;

// Bytes 05 01 00 00 give 261. The cast to unsigned char keeps bytes of 0x80 and above from being
// sign-extended.
uint32_t loadLE32(const char* p) {
    uint32_t v = 0;
    for (int i = 3; i >= 0; --i) v = v << 8 | static_cast<unsigned char>(p[i]);
    return v;
}

}  // namespace

// Only the first call with a source reads anything; later calls repeat its result. The buffer must
// not change afterwards, because the elements hold offsets into it.
bool GWBinaryKeyedReader::initialize(GWPointer<GWBinarySource> source) {
    if (mInitialized || !source) return mValid;
    mInitialized = true;
    char chunk[4096];
    while (unsigned int n = source->read(chunk, sizeof chunk)) mBuffer.append(chunk, n);
    mValid = parse();
    if (!mValid) {
        mElements.clear();
        mScopes.clear();
    }
    return mValid;
}

bool GWBinaryKeyedReader::refuse(std::string why) {
    mError = std::move(why);
    return false;
}

// A key is a length byte and that many characters: 03 "abc" at position 10 gives offset 11, length
// 3 and a new position of 14.
bool GWBinaryKeyedReader::readKey(std::string_view bytes, size_t& pos, Element& element) const {
    if (pos >= bytes.size()) return false;
    size_t length = static_cast<unsigned char>(bytes[pos]);
    if (bytes.size() - pos - 1 < length) return false;
    element.keyOffset = pos + 1;
    element.keyLength = length;
    pos += 1 + length;
    return true;
}

bool GWBinaryKeyedReader::keyMatches(const Element& element, GWISerializerKey* key) const {
    const char* text = key ? key->getAsString() : "";
    // The writer cuts keys to 255 bytes; a longer key asked for matches its cut form.
    std::string_view wanted(text);
    return keyText(element) == wanted.substr(0, 255);
}

// For "$" 04 "root" "&" 01 "a" 01 00 00 00 07 "*", the one element has its key at offset 8 and its
// one-byte value at 13.
bool GWBinaryKeyedReader::parse() {
    const std::string_view bytes(mBuffer);
    size_t pos = 0;
    if (bytes.empty() || bytes[0] != kScopeOpen) return refuse("the stream does not open a scope");
    ++pos;
    Element root;
    if (!readKey(bytes, pos, root)) return refuse("the root key is cut short");
    GWPointer<GWISerializerKey> rootKey = createKey("root");
    if (!keyMatches(root, rootKey.get())) return refuse("the stream's first scope is not root");

    // Scope 0 is the root; it has no element of its own, and take falls back to it when no scope
    // is open.
    mScopes.emplace_back();
    std::vector<size_t> stack{0};  // open scopes while parsing
    while (!stack.empty()) {
        if (pos >= bytes.size()) return refuse("the stream ends inside a scope");
        const char marker = bytes[pos++];
        if (marker == kScopeClose) {
            stack.pop_back();
            continue;
        }
        Element element;
        if (marker != kScopeOpen && marker != kValue) return refuse("unknown marker at byte " + std::to_string(pos - 1));
        if (!readKey(bytes, pos, element)) return refuse("a key is cut short");
        if (marker == kValue) {
            if (bytes.size() - pos < 4) return refuse("a value size is cut short");
            size_t size = loadLE32(bytes.data() + pos);
            pos += 4;
            // Comparing with the bytes left, rather than adding size to pos, cannot overflow.
            if (bytes.size() - pos < size) return refuse("a value is cut short");
            element.valueOffset = pos;
            element.valueSize = size;
            pos += size;
        } else {
            element.isScope = true;
            // The number is the index of the list added next; indices stay valid when mScopes
            // reallocates.
            element.scope = mScopes.size();
            mScopes.emplace_back();
        }
        mScopes[stack.back()].push_back(mElements.size());
        mElements.push_back(element);
        if (element.isScope) stack.push_back(element.scope);
    }
    if (pos != bytes.size()) return refuse("bytes follow the end of the stream");
    return true;
}

GWBinaryKeyedReader::Element* GWBinaryKeyedReader::take(GWISerializerKey* key, bool scope) {
    if (!mValid) return nullptr;
    const size_t current = mOpen.empty() ? 0 : mOpen.back();
    // Inside a scope that was not found, every lookup fails instead of reading the parent's
    // entries.
    if (current == kNoScope) return nullptr;
    for (size_t index : mScopes[current]) {
        Element& e = mElements[index];
        if (!e.consumed && e.isScope == scope && keyMatches(e, key)) {
            e.consumed = true;
            return &e;
        }
    }
    return nullptr;
}

// A size of npos accepts any length. The entry is consumed even when its size does not match, so
// asking again moves on to the next one with that key.
const char* GWBinaryKeyedReader::valueBytes(GWISerializerKey* key, size_t size, size_t* actual) {
    Element* e = take(key, false);
    if (!e || (size != std::string::npos && e->valueSize != size)) return nullptr;
    if (actual) *actual = e->valueSize;
    return mBuffer.data() + e->valueOffset;
}

// Assembles the little-endian bytes into an integer, then copies its low bytes, which relies on a
// little-endian host. For a float, 00 00 80 3F becomes 0x3F800000, or 1.0.
template <typename T>
void GWBinaryKeyedReader::readNumber(GWISerializerKey* key, T& value) {
    const char* p = valueBytes(key, sizeof(T));
    if (!p) return;
    uint64_t bits = 0;
    for (size_t i = sizeof(T); i-- > 0;) bits = bits << 8 | static_cast<unsigned char>(p[i]);
    std::memcpy(&value, &bits, sizeof(T));
}

void GWBinaryKeyedReader::nviIo(GWISerializerKey* key, bool& value) {
    if (const char* p = valueBytes(key, 1)) value = *p != 0;
}
void GWBinaryKeyedReader::nviIo(GWISerializerKey* key, int& value) { readNumber(key, value); }
void GWBinaryKeyedReader::nviIo(GWISerializerKey* key, unsigned int& value) { readNumber(key, value); }
void GWBinaryKeyedReader::nviIo(GWISerializerKey* key, long long& value) { readNumber(key, value); }
void GWBinaryKeyedReader::nviIo(GWISerializerKey* key, float& value) { readNumber(key, value); }
void GWBinaryKeyedReader::nviIo(GWISerializerKey* key, double& value) { readNumber(key, value); }

void GWBinaryKeyedReader::nviIo(GWISerializerKey* key, std::string& value) {
    size_t size = 0;
    if (const char* p = valueBytes(key, std::string::npos, &size)) value.assign(p, size);
}

void GWBinaryKeyedReader::nviIo(GWISerializerKey* key, GWNullableString& value) {
    size_t size = 0;
    const char* p = valueBytes(key, std::string::npos, &size);
    if (!p) return;
    if (auto text = nextStepToUtf8(std::string_view(p, size))) value = std::move(*text);
}

void GWBinaryKeyedReader::nviIo(GWISerializerKey* key, GWData& value) {
    size_t size = 0;
    if (const char* p = valueBytes(key, std::string::npos, &size)) value.assign(p, p + size);
}

void GWBinaryKeyedReader::serializeNumElementsInScopeSeries(unsigned int& count) {
    count = 0;
    GWInputSerializer::serializeNumElementsInScopeSeries(count);
    // Every element takes at least one entry of the scope, so no honest count exceeds what is left.
    size_t unread = 0;
    const size_t current = mOpen.empty() ? 0 : mOpen.back();
    if (mValid && current != kNoScope)
        for (size_t index : mScopes[current]) unread += mElements[index].consumed ? 0 : 1;
    // A stream claiming 1000 elements with 3 entries unread gives 3, which bounds the caller's
    // loop.
    if (count > unread) count = static_cast<unsigned int>(unread);
}

void GWBinaryKeyedReader::onScopePushed(GWISerializerKey* key) {
    Element* e = take(key, true);
    // Pushed even when the scope is missing, so that each pop removes its own push.
    mOpen.push_back(e ? e->scope : kNoScope);
}

void GWBinaryKeyedReader::onScopePopped(GWISerializerKey*) {
    if (!mOpen.empty()) mOpen.pop_back();
}

const GWRTTI* GWBinaryKeyedReader::beginDecodeType() {
    unsigned int hash = 0;
    io("___type", hash);
    // Zero means the type entry was absent, of the wrong size or itself zero.
    if (hash == 0) return nullptr;
    return GWRTTIRepository::Instance().FindType(GWSdbmHashedString::FromHash(hash));
}

}  // namespace gw
