#pragma once
// The element names of parsed replies, each kept once for the whole process. A reply repeats a few
// dozen names thousands of times; an element holds a pointer to the shared copy instead of a string of
// its own, which keeps it small and spares a long name a heap allocation per element.
//
// The shared copies are never freed, so an element may outlive the thread that parsed it. To keep
// a hostile reply from growing the table without end, only names of up to kLongestName bytes are kept,
// and only the first kMostNames distinct ones; for any other name intern answers null and the element
// keeps a copy of its own. Each thread looks names up in a cache of its own first, and takes the
// shared table's lock only for a name it has not seen.

#include <cstddef>
#include <string>
#include <string_view>

namespace gw {

class GWXmlNames {
public:
    static constexpr size_t kLongestName = 64;
    static constexpr size_t kMostNames = 4096;

    // The shared copy of `name`, alive until the process ends; null when it is not kept (see above).
    static const std::string* intern(std::string_view name);
    // The same for a zero-terminated name, measured while it is hashed.
    static const std::string* intern(const char* name);
};

}  // namespace gw
