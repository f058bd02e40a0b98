#pragma once
// Typing on the window's keyboard: text (UTF-8, as the system composed it), the backspace and the
// return key. The window back-end feeds it from SDL; the view layer installs the receiver that types
// into the focused text field; tests call the same operations.

#include <functional>
#include <string>

namespace gw {

struct KeyPress {
    enum class Kind { Text, Backspace, Return };
    Kind kind = Kind::Text;
    std::string text;  // the typed text for Kind::Text
};

class KeyboardInput {
public:
    using Receiver = std::function<void(const KeyPress&)>;
    // Empty drops what is typed.
    void setReceiver(Receiver receiver) { receiver_ = std::move(receiver); }
    bool hasReceiver() const { return bool(receiver_); }

    void text(const std::string& utf8) { deliver({KeyPress::Kind::Text, utf8}); }
    void backspace() { deliver({KeyPress::Kind::Backspace, {}}); }
    void returnKey() { deliver({KeyPress::Kind::Return, {}}); }

private:
    void deliver(const KeyPress& press) {
        if (receiver_ && (press.kind != KeyPress::Kind::Text || !press.text.empty())) receiver_(press);
    }
    Receiver receiver_;
};

}  // namespace gw
