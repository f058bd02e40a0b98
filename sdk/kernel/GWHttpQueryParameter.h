#pragma once
// One parameter collected by the nested form writer, in the two forms a request may send it:
// "name=value" for a URL-encoded body and a part of a multipart body.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "sdk/kernel/GWSmartObject.h"
#include "sdk/kernel/URLRequestParameter.h"

namespace gw {

class GWHttpQueryParameter : public GWSmartObject {
public:
    explicit GWHttpQueryParameter(std::string name) : mName(std::move(name)) {}

    const std::string& getName() const { return mName; }

    // "name=value", not escaped; empty for a file part.
    virtual std::string getAsUrlParameter() const = 0;
    // Appends this parameter's headers and content to a multipart body; the boundary lines between
    // parts are the caller's.
    virtual void appendToMultipartFormData(std::vector<uint8_t>& body) const = 0;
    // The parameter as the OAuth layer takes it; a new object each call.
    virtual Ref<URLRequestParameter> getAsURLRequestParameter() const = 0;
    // The text value; empty for a file part.
    virtual std::string getValueAsString() const = 0;

protected:
    // Appends `text`'s bytes to a multipart body.
    static void appendText(std::vector<uint8_t>& body, std::string_view text) { body.insert(body.end(), text.begin(), text.end()); }

private:
    std::string mName;
};

}  // namespace gw
