/*
 * Turns a typed character into a key event: return, tab and backspace become control keys without
 * text, and other characters carry a keysym and their UTF-8 bytes.
 */
#include "platform/media/KeyEvent.h"

namespace gw {

namespace {

void appendUtf8(std::string& out, char32_t c) {
    if (c < 0x80) {
        out += char(c);
    } else if (c < 0x800) {
        out += char(0xc0 | (c >> 6));
        out += char(0x80 | (c & 0x3f));
    } else if (c < 0x10000) {
        out += char(0xe0 | (c >> 12));
        out += char(0x80 | ((c >> 6) & 0x3f));
        out += char(0x80 | (c & 0x3f));
    } else {
        out += char(0xf0 | (c >> 18));
        out += char(0x80 | ((c >> 12) & 0x3f));
        out += char(0x80 | ((c >> 6) & 0x3f));
        out += char(0x80 | (c & 0x3f));
    }
}

}  // namespace

KeyEvent KeyEvent::forCharacter(char32_t c) {
    KeyEvent event;
    if (c == '\n' || c == '\r') {
        event.keysym = kReturn;
        return event;
    }
    if (c == '\t') {
        event.keysym = kTab;
        return event;
    }
    if (c == 0x08) {
        event.keysym = kBackSpace;
        return event;
    }
    // U+00E9 keeps its code, 0xe9, as keysym; U+20AC lies past Latin-1 and becomes 0x10020ac, with
    // the text bytes e2 82 ac.
    event.keysym = (c >= 0x20 && c <= 0xff) ? uint32_t(c) : 0x1000000u + uint32_t(c);
    appendUtf8(event.text, c);
    return event;
}

}  // namespace gw
