#pragma once
// An input serializer over an XML document: io(name, v) reads the text of the current scope's next
// unread child element `name`; pushScope enters such a child, so nested scopes are nested elements.
// The reader starts inside the document element, whatever its name:
//
//   <settings><multiplayer-server-url>http://127.0.0.1:4100/master</multiplayer-server-url></settings>
//
// Text that is not a value of the type asked for, or a key the scope lacks, leaves the value
// unchanged (a bad number is logged). Types are not tagged: beginDecodeType answers null.

#include <string>

#include "sdk/kernel/GWInputSerializer.h"
#include "sdk/kernel/xml/GWXmlDocument.h"

namespace gw {

class GWXmlReader : public GWInputSerializer {
    GW_DECLARE_RTTI
public:
    // Reads `document` (retained; its cursor is the reader's from now on). A document that holds no
    // element reads as empty.
    explicit GWXmlReader(Ref<GWXmlDocument> document);
    // The reader of the XML file at `path`; null when it cannot be read or is not one well-formed
    // document (logged with the path).
    static GWPointer<GWXmlReader> readerWithContentsOfFile(const std::string& path);

    bool supportsKeys() const override { return true; }

    void nviIo(GWISerializerKey* key, bool& value) override;
    void nviIo(GWISerializerKey* key, int& value) override;
    void nviIo(GWISerializerKey* key, unsigned int& value) override;
    void nviIo(GWISerializerKey* key, long long& value) override;
    void nviIo(GWISerializerKey* key, float& value) override;
    void nviIo(GWISerializerKey* key, double& value) override;
    void nviIo(GWISerializerKey* key, std::string& value) override;
    void nviIo(GWISerializerKey* key, GWNullableString& value) override;
    // The text's bytes as they stand.
    void nviIo(GWISerializerKey* key, GWData& value) override;

    void onScopePushed(GWISerializerKey* key) override;
    void onScopePopped(GWISerializerKey* key) override;

    const GWRTTI* beginDecodeType() override { return nullptr; }
    void endDecodeType() override {}

private:
    // The text of the next unread child `key`, now read; false when there is none.
    bool next(GWISerializerKey* key, std::string& text);
    template <typename T>
    void readNumber(GWISerializerKey* key, T& value);

    Ref<GWXmlDocument> mDocument;  // retained
};

}  // namespace gw
