#pragma once
// Reading and writing XML property lists, the platform's format for settings, bundle configuration and
// user defaults:
//
//   <?xml version="1.0" encoding="UTF-8"?>
//   <!DOCTYPE plist PUBLIC "-//Apple//DTD PLIST 1.0//EN" "http://www.apple.com/DTDs/PropertyList-1.0.dtd">
//   <plist version="1.0"><dict><key>name</key><string>text</string></dict></plist>
//
// Elements: plist, dict (key followed by a value, repeated), array, string, integer, real, true,
// false, date (ISO 8601 in UTC, "2024-03-01T12:00:00Z") and data (Base64). Two additions keep every
// Value kind round-tripping: <null/> for a null Value, and a fraction of a second in a date
// ("2024-03-01T12:00:00.25Z") when the date has one. Both are only written when needed.
//
// The reader accepts the root value with or without the surrounding <plist> element, ignores
// attributes, takes the last of two equal keys, and refuses everything else with a message and the
// line where it found the fault: unknown elements, text where only elements belong, a key without a
// value, integers out of the int64 range, malformed numbers, dates or Base64, nesting deeper than
// kMaxDepth, entity declarations (no entity expansion attacks), binary property lists and any XML
// that is not well formed. It never crashes and never throws on bad input.
//
// Strings are XML text: a string or key holding bytes that are not UTF-8, or a control character other
// than tab, line feed and carriage return (XML 1.0 cannot carry those), is written with U+FFFD in
// their place; keep arbitrary bytes in data.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "platform/foundation/Value.h"

namespace gw {

struct PropertyListError {
    std::string message;  // what is wrong, e.g. "unknown element <foo>"
    int line = 0;         // 1-based line of the fault; 0 when the fault has no line (empty input)
    // "line 3: unknown element <foo>", or the message alone without a line.
    std::string describe() const;
};

class PropertyList {
public:
    static constexpr int kMaxDepth = 512;

    // Parses a property list. Answers the root value, or nothing with `error` (when given) filled in.
    static std::optional<Value> read(std::string_view bytes, PropertyListError* error = nullptr);
    // Reads a file; a file that cannot be read is reported as an error with line 0.
    static std::optional<Value> readFile(const std::filesystem::path& path, PropertyListError* error = nullptr);

    // The XML text of `root`, with the usual header, indented with tabs.
    static std::string write(const Value& root);
    // Writes `root` to `path` atomically (AtomicFile). `mode` as in AtomicFile::write (-1: default).
    // Answers false with `error` (when given) filled in when the file cannot be written.
    static bool writeFile(const std::filesystem::path& path, const Value& root, int mode = -1,
                          std::string* error = nullptr);
};

}  // namespace gw
