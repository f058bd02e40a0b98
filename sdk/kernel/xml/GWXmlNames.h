#pragma once
// The element names of parsed replies, each kept once. A reply repeats a few dozen names thousands of
// times; an element holds a pointer to the shared copy instead of a string of its own, which keeps it
// small and spares a long name a heap allocation per element.
//
// Names of up to kLongestName bytes, the first kMostNames distinct ones, are kept for the whole process
// (never freed, so an element may outlive the thread that parsed it); each thread looks them up in a
// cache of its own first, and takes the shared table's lock only for a name it has not seen. Any
// other name (a longer one, or one that comes after the table is full) is counted: the elements that
// hold it share one copy, made by the first and freed when the last lets go, so that what a hostile
// reply's names take goes with its tree and later replies still share theirs.

#include <cstddef>
#include <string>
#include <string_view>

namespace gw {

class GWXmlNames {
public:
    static constexpr size_t kLongestName = 64;
    static constexpr size_t kMostNames = 4096;

    // A hold of the shared copy of `name`: `counted` when it must be released (release) by its holder.
    struct Held {
        const std::string* text;
        bool counted;
    };
    // The shared copy of `name`, alive for the process or, when counted, until released.
    static Held hold(std::string_view name);
    // The same for a zero-terminated name, measured while it is hashed.
    static Held hold(const char* name);
    // Lets go of a counted copy (from hold); the last holder frees it.
    static void release(const std::string* counted) noexcept;

    // The bytes of memory the copies made on this thread have taken so far (counted up, never down):
    // what reading a reply added to it is what its names cost.
    static size_t bytesMadeOnThisThread() noexcept;
};

}  // namespace gw
