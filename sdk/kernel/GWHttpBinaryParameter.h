#pragma once
// A file parameter of a multipart form: bytes read from a memory sink when the request is built, so
// a stream still being written may be handed over before it is complete.

#include "sdk/kernel/GWBinaryMemorySink.h"
#include "sdk/kernel/GWHttpQueryParameter.h"
#include "sdk/kernel/GWPointer.h"

namespace gw {

class GWHttpBinaryParameter : public GWHttpQueryParameter {
public:
    // Holds `sink` (not null) for as long as the parameter lives.
    GWHttpBinaryParameter(std::string name, GWPointer<GWBinaryMemorySink> sink, std::string dataType)
        : GWHttpQueryParameter(std::move(name)), mDataType(std::move(dataType)), mSink(std::move(sink)) {}

    const std::string& getDataType() const { return mDataType; }
    const GWPointer<GWBinaryMemorySink>& getSink() const { return mSink; }

    std::string getAsUrlParameter() const override { return {}; }
    // Headers naming the file "<name>.<data type>", then the sink's bytes as they are.
    void appendToMultipartFormData(std::vector<uint8_t>& body) const override;
    Ref<URLRequestParameter> getAsURLRequestParameter() const override;
    std::string getValueAsString() const override { return {}; }

private:
    std::string mDataType;
    GWPointer<GWBinaryMemorySink> mSink;
};

}  // namespace gw
