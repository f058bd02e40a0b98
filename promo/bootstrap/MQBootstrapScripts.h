#pragma once
// The scripts the client itself puts into the overlay's page.

#include <string_view>

namespace gw {

struct MQBootstrapScripts {
    // An anonymous script function of one text, `msg`: CR LF becomes LF, the UTF-16 units are
    // encoded one by one in the UTF-8 layout (three bytes for each half of a surrogate pair), and
    // the answer is the SHA-1 of those bytes in 40 lowercase hex digits. The hash chain's function.
    static std::string_view hashFunction();
    // The error page's script, a template of `hash_count`, `secret`, `hash_fn` and `error_html`: it
    // defines the `sdk` dispatcher of the chain, puts `error_html` into the emptied body, wires the
    // "dismiss_button" to "/services/dismiss" and reports "/services/loaded".
    static std::string_view errorBootstrapTemplate();
};

}  // namespace gw
