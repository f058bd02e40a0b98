#pragma once
// The key-path value of a template's variables, as the platform's key-value coding gives it for
// dictionaries and arrays:
//   - a dictionary's key is its member's value, or none; "@count" is its number of members;
//   - an array's key is the list of each element's value for that key, a missing one as null; a
//     key of decimal digits is an index, its element or none;
//   - "@count" on an array is its number of elements, and the collection operators take the rest of
//     the path on each element: "@sum", "@avg" (exact decimals, 38 significant digits at most, as
//     the platform's decimal numbers keep), "@max", "@min", "@unionOfObjects",
//     "@distinctUnionOfObjects", "@unionOfArrays" and "@distinctUnionOfArrays";
//   - a key asked of anything else (a string, a number, null), an unknown operator, or values an
//     operator cannot add or order leave the whole path without a value.

#include <optional>
#include <string_view>

#include "platform/foundation/Value.h"

namespace gw {

// The value of the dotted `path` from `container`; nullopt where the path leads to no value.
std::optional<Value> mqValueForKeyPath(const Value& container, std::string_view path);

}  // namespace gw
