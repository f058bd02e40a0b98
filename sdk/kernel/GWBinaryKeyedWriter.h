#pragma once
// Writes the keyed binary stream: a tree of named scopes holding named values, every number
// little-endian.
//
//   scope open   0x24 '$'  key
//   scope close  0x2A '*'
//   value        0x26 '&'  key  size (u32)  size bytes
//   key          text form: length byte (at most 255) and that many bytes of the text;
//                hash form (GWBinarySdbmKeyedWriter): the 4 bytes of the text's SDBM hash
//
// A stream is the scope "root" around everything written. The root opens when the writer is attached
// to its sink and closes when the writer is destroyed, so the sink's bytes are complete only after
// the last holder of the writer has let it go.
//
// Values: bool 1 byte; int, unsigned int and float 4; long long and double 8; std::string its bytes;
// a text object its NeXTSTEP encoding (size 0 when it has none, or when nil); data its bytes.

#include <string_view>

#include "sdk/kernel/GWBinarySink.h"
#include "sdk/kernel/GWOutputSerializer.h"

namespace gw {

class GWBinaryKeyedWriter : public GWOutputSerializer {
    GW_DECLARE_RTTI
public:
    explicit GWBinaryKeyedWriter(bool serializeResourcesExternally);
    // Closes any scope left open, then the root scope, and lets the sink go.
    ~GWBinaryKeyedWriter() override;

    // Attaches the sink (not null) and opens the root scope. Only the first call has an effect;
    // everything written before it is dropped.
    void initialize(GWPointer<GWBinarySink> sink);
    GWPointer<GWBinarySink> getDataSink() const { return mSink; }

    bool supportsKeys() const override { return true; }

    void nviIo(GWISerializerKey* key, bool& value) override;
    void nviIo(GWISerializerKey* key, int& value) override;
    void nviIo(GWISerializerKey* key, unsigned int& value) override;
    void nviIo(GWISerializerKey* key, long long& value) override;
    void nviIo(GWISerializerKey* key, float& value) override;
    void nviIo(GWISerializerKey* key, double& value) override;
    void nviIo(GWISerializerKey* key, std::string& value) override;
    void nviIo(GWISerializerKey* key, GWNullableString& value) override;
    void nviIo(GWISerializerKey* key, GWData& value) override;

    void onScopePushed(GWISerializerKey* key) override;
    void onScopePopped(GWISerializerKey* key) override;
    // Writes the unsigned value "___type" holding the SDBM hash of the record's name.
    void beginEncodeType(const GWRTTI* type) override;

    // Writes `key` in this writer's form.
    virtual void writeKey(GWISerializerKey* key);
    // One value element: marker, key, size and bytes.
    void writeData(GWISerializerKey* key, unsigned int size, const void* bytes);

protected:
    void writeBytes(const void* bytes, unsigned int size);

private:
    GWPointer<GWBinarySink> mSink;
};

}  // namespace gw
