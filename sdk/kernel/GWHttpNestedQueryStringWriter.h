#pragma once
// Turns serializer calls into HTTP form parameters with nested names in the bracket convention, in
// the order written:
//
//   value "name" in scope "user"                         user[name]
//   value "id" in a scope opened for each of "users"     users[][id]
//   elements of a series "tags"                          tags[]   (no count, no element name)
//   value "score" with no scope open                     score
//
// Numbers and texts become text parameters (not escaped: that is the request layer's work); data
// becomes a file part named by its key alone, of type "blob". A service makes one writer per request,
// fills it and hands the parameters to the request layer.

#include <string>
#include <vector>

#include "sdk/kernel/GWHttpQueryParameter.h"
#include "sdk/kernel/GWOutputSerializer.h"

namespace gw {

class GWHttpNestedQueryStringWriter : public GWOutputSerializer {
    GW_DECLARE_RTTI
public:
    GWHttpNestedQueryStringWriter();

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

    // No count parameter is sent for a series.
    void serializeNumElementsInScopeSeries(unsigned int&) override {}

    // A new hash-form binary writer on an empty memory sink, for a nested object sent as a file part.
    GWPointer<GWISerializer> createSerializerForInnerStreamOfType(const GWRTTI* type) override;
    // When `inner` is a keyed binary writer on a memory sink, appends a file part named by the current
    // scope, of the inner writer's type name, holding that sink; anything else is ignored. The bytes
    // are read when the request is built, after the caller has let the inner writer go.
    void storeInnerStreamOfType(GWISerializer* inner, const GWRTTI* type) override;

    // The name prefix formed by the open scopes ("" with none open).
    std::string getCurrentScope() const;
    // The full name of a value with `key` in the current scope.
    std::string formatScoped(GWISerializerKey* key) const;

    void addAsciiParameter(std::string name, GWNullableString value);
    void addBlobParameter(std::string name, GWData data);

    const std::vector<GWPointer<GWHttpQueryParameter>>& getParameters() const { return mParameters; }
    // One request parameter per collected parameter, in the order written.
    std::vector<Ref<URLRequestParameter>> getQueryParametersAsURLRequestParameters() const;

private:
    std::vector<GWPointer<GWHttpQueryParameter>> mParameters;
};

}  // namespace gw
