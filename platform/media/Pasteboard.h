#pragma once
// The platform's clipboard for text: what the text entries copy, cut and paste. While the game has a
// window it is the desktop's clipboard (through that window); without one (headless runs, tests) the
// text is kept in the process. Main thread only.

#include <functional>
#include <string>

namespace gw {

class Pasteboard {
public:
    // The text on the clipboard ("" when there is none).
    static std::string string();
    static void setString(const std::string& utf8);

    // The window's clipboard: `read` and `write` replace the process's own store until
    // removeStore(); a second install replaces the first.
    static void installStore(std::function<std::string()> read, std::function<void(const std::string&)> write);
    static void removeStore();
};

}  // namespace gw
