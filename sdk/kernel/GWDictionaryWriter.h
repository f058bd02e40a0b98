#pragma once
// A writer whose result is a dictionary Value: each value lands under its key's text in the
// dictionary of the scope it was written in; a scope becomes a nested dictionary, a series scope an
// array (values written straight into a series are its elements, a scope opened in a series one
// dictionary element). A series carries no count: the array has its length.

#include <vector>

#include "platform/foundation/Value.h"
#include "sdk/kernel/GWOutputSerializer.h"

namespace gw {

class GWDictionaryWriter : public GWOutputSerializer {
    GW_DECLARE_RTTI
public:
    GWDictionaryWriter();

    bool supportsKeys() const override { return true; }

    void nviIo(GWISerializerKey* key, bool& value) override;
    void nviIo(GWISerializerKey* key, int& value) override;
    void nviIo(GWISerializerKey* key, unsigned int& value) override;
    void nviIo(GWISerializerKey* key, long long& value) override;
    void nviIo(GWISerializerKey* key, float& value) override;
    void nviIo(GWISerializerKey* key, double& value) override;
    void nviIo(GWISerializerKey* key, std::string& value) override;
    // A nil text is left out.
    void nviIo(GWISerializerKey* key, GWNullableString& value) override;
    void nviIo(GWISerializerKey* key, GWData& value) override;

    void serializeNumElementsInScopeSeries(unsigned int&) override {}
    void onScopePushed(GWISerializerKey* key) override;
    void onScopePopped(GWISerializerKey* key) override;

    // What was written, scopes still open included as they stand.
    Value getDictionary() const;

private:
    void store(GWISerializerKey* key, Value value);

    // The outermost dictionary first, then one container per open scope.
    std::vector<Value> mOpen;
};

}  // namespace gw
