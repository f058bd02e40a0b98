// Our parser beside expat on arbitrary bytes. When both accept a document they must report the same
// events; when only ours refuses one, the reason must be one of our deliberate refusals. Documents
// where the reference itself departs from the rules are left out: in its ISO-8859-1 mode it takes
// a few symbols (such as the micro sign) as letters of names, and it keeps carriage returns in a
// document type's system literal.

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "sdk/kernel/xml/XMLParser.h"
#include "tests/sdk/kernel/xml/XmlEventLog.h"

namespace {

using namespace gw;

bool deliberateRefusal(const test::ParseOutcome& ours) {
    switch (ours.errorCode) {
        case XMLERR_INVALID_DECLARATION:      // XML version other than 1.0, internal subsets
        case XMLERR_UNSUPPORTED_ENCODING:     // UTF-16 and UCS-4
        case XMLERR_ENCODING_SWITCH:          // a byte-order mark contradicted by the declaration
        case XMLERR_INVALID_ATTRIBUTE_VALUE:  // xml:space other than default or preserve
        case XMLERR_INVALID_NAME:             // the element prefix xml
            return true;
        default:
            return ours.errorMessage == "Expected 'EncodingDecl'";  // wide documents without a declaration
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string document(reinterpret_cast<const char*>(data), size);
    if (document.find("8859") != std::string::npos || document.find("ASCII") != std::string::npos) return 0;
    if (document.find("<!DOCTYPE") != std::string::npos && document.find('\r') != std::string::npos) return 0;
    const test::ParseOutcome ours = test::parseWithOurs(document);
    const test::ParseOutcome expat = test::parseWithExpat(document);
    if (ours.ok && expat.ok && ours.events != expat.events) {
        std::fprintf(stderr, "the events differ\n");
        std::abort();
    }
    if (!ours.ok && expat.ok && !deliberateRefusal(ours)) {
        std::fprintf(stderr, "only ours refuses: %s\n", ours.errorMessage.c_str());
        std::abort();
    }
    return 0;
}
