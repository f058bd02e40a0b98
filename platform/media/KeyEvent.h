#pragma once
// A key of the window's keyboard, pressed or released. Keys are named by X keysym values (the ones
// xkbcommon and X11 use): printable Latin-1 characters by their code ('a' is 0x61), other Unicode
// characters by 0x1000000 + their code point, and control keys by their own values (kReturn, ...).

#include <cstdint>
#include <string>

namespace gw {

struct KeyEvent {
    static constexpr uint32_t kBackSpace = 0xff08;
    static constexpr uint32_t kTab = 0xff09;
    static constexpr uint32_t kReturn = 0xff0d;
    static constexpr uint32_t kEscape = 0xff1b;
    static constexpr uint32_t kDelete = 0xffff;
    static constexpr uint32_t kHome = 0xff50;
    static constexpr uint32_t kLeft = 0xff51;
    static constexpr uint32_t kUp = 0xff52;
    static constexpr uint32_t kRight = 0xff53;
    static constexpr uint32_t kDown = 0xff54;
    static constexpr uint32_t kEnd = 0xff57;

    // Modifier bits.
    static constexpr unsigned kShift = 1;
    static constexpr unsigned kControl = 2;
    static constexpr unsigned kAlt = 4;

    uint32_t keysym = 0;
    std::string text;          // what the key types (UTF-8), empty for control keys
    unsigned modifiers = 0;
    double timestamp = 0;      // run-loop time

    // The event of typing one character (a code point) with no modifiers.
    static KeyEvent forCharacter(char32_t c);
};

}  // namespace gw
