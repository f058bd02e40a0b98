/*
 * Fills typed values from the children of an XML element. Every nviIo overload gets its text
 * through next, which asks the document for the next unread child of that name in the current
 * scope, and converts it only if one was found. onScopePushed and onScopePopped move the same
 * document's cursor, so what a key finds depends on the scopes entered and the values read before
 * it.
 */
#include "sdk/kernel/xml/GWXmlReader.h"

#include <charconv>
#include <fstream>
#include <iterator>
#include <type_traits>

#include "platform/foundation/Log.h"

namespace gw {

GW_IMPLEMENT_RTTI(GWXmlReader, GWInputSerializer);

namespace {
// A settings file is a few lines; anything far larger is not one.
constexpr std::streamoff kMaxFileBytes = 1024 * 1024;
}  // namespace

GWXmlReader::GWXmlReader(Ref<GWXmlDocument> document) : mDocument(std::move(document)) {
    if (mDocument) mDocument->pushNextUnreadScope();  // into the document element
}

GWPointer<GWXmlReader> GWXmlReader::readerWithContentsOfFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return {};
    in.seekg(0, std::ios::end);
    std::streamoff size = in.tellg();
    // A failed tellg gives -1, so the negative case covers streams whose length can't be told.
    if (size < 0 || size > kMaxFileBytes) {
        logf("GWXmlReader: %s is no settings file (%lld bytes)", path.c_str(), static_cast<long long>(size));
        return {};
    }
    // The size probe left the stream at its end; without this the iterators would read nothing.
    in.seekg(0);
    std::vector<uint8_t> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    Ref<GWXmlDocument> document = GWXmlDocument::xmlDocumentWithData(bytes);
    if (!document || !document->isWellFormed()) {
        logf("GWXmlReader: %s is not well-formed XML; not read", path.c_str());
        return {};
    }
    return GWPointer<GWXmlReader>(new GWXmlReader(document));
}

bool GWXmlReader::next(GWISerializerKey* key, std::string& text) {
    return mDocument && key && mDocument->nextValueAtCurrentScopeWithKey(key->getAsString(), text);
}

// Parses into a local and assigns only when the whole text was used, so a bad value never reaches
// the caller half read. from_chars skips no blanks and takes no plus sign: "12" is read, while
// "12px", " 12", "+12" and an empty text are refused, as is a number too large for T.
template <typename T>
void GWXmlReader::readNumber(GWISerializerKey* key, T& value) {
    std::string text;
    if (!next(key, text)) return;
    T parsed{};
    const char* end = text.data() + text.size();
    auto [stop, error] = std::from_chars(text.data(), end, parsed);
    if (error != std::errc() || stop != end) {
        logf("GWXmlReader: \"%s\" is no number for %s; ignored", text.c_str(), key->getAsString());
        return;
    }
    value = parsed;
}

void GWXmlReader::nviIo(GWISerializerKey* key, bool& value) {
    std::string text;
    if (!next(key, text)) return;
    // The spellings are matched exactly: "True" or "yes" leaves the value as it was, and unlike a
    // bad number is not logged.
    if (text == "true" || text == "1" || text == "YES") value = true;
    else if (text == "false" || text == "0" || text == "NO") value = false;
}
void GWXmlReader::nviIo(GWISerializerKey* key, int& value) { readNumber(key, value); }
void GWXmlReader::nviIo(GWISerializerKey* key, unsigned int& value) { readNumber(key, value); }
void GWXmlReader::nviIo(GWISerializerKey* key, long long& value) { readNumber(key, value); }
void GWXmlReader::nviIo(GWISerializerKey* key, float& value) { readNumber(key, value); }
void GWXmlReader::nviIo(GWISerializerKey* key, double& value) { readNumber(key, value); }
// The caller's own string goes to next, with no local between as in the overloads below.
void GWXmlReader::nviIo(GWISerializerKey* key, std::string& value) { next(key, value); }
void GWXmlReader::nviIo(GWISerializerKey* key, GWNullableString& value) {
    std::string text;
    if (next(key, text)) value = std::move(text);
}
void GWXmlReader::nviIo(GWISerializerKey* key, GWData& value) {
    std::string text;
    if (next(key, text)) value.assign(text.begin(), text.end());
}

void GWXmlReader::onScopePushed(GWISerializerKey* key) {
    if (mDocument && key) mDocument->pushNextScope(key->getAsString());
}
void GWXmlReader::onScopePopped(GWISerializerKey*) {
    if (mDocument) mDocument->popScope();
}

}  // namespace gw
