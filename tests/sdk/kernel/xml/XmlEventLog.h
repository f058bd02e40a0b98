#pragma once
// Runs a document through our parser or through expat and writes what each reports as one list of
// events in a common form, so the two can be compared line by line:
//   X version|encoding|standalone   S{uri}local^prefix [attributes]   E{uri}local^prefix
//   T text (adjacent runs joined)   [ and ] around CDATA   C comment   P target|data   D name|public|system

#include <string>
#include <vector>

#include "sdk/kernel/xml/XMLParser.h"

namespace gw::test {

struct ParseOutcome {
    bool ok = false;
    std::vector<std::string> events;
    int errorCode = 0;  // ours only
    std::string errorMessage;
    int line = 0;
    int column = 0;
};

// Our parser, fed `chunk` bytes per call of the input callback (0: as many as asked).
ParseOutcome parseWithOurs(const std::string& document, int chunk = 0, int flags = -1);
// The same with `parser`, which may have read other documents before.
ParseOutcome parseWithOurs(LPXMLPARSER parser, const std::string& document, int chunk = 0);
// Expat, with namespace processing.
ParseOutcome parseWithExpat(const std::string& document);

}  // namespace gw::test
