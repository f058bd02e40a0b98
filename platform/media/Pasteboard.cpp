/*
 * Routes text to the installed read and write functions, or to a string in the process where none
 * is set.
 */
#include "platform/media/Pasteboard.h"

namespace gw {
namespace {

struct Store {
    std::function<std::string()> read;
    std::function<void(const std::string&)> write;
    std::string local;  // used while no window's store is installed
};

Store& store() {
    static Store s;
    return s;
}

}  // namespace

std::string Pasteboard::string() { return store().read ? store().read() : store().local; }

void Pasteboard::setString(const std::string& utf8) {
    if (store().write) {
        store().write(utf8);
    } else {
        store().local = utf8;
    }
}

void Pasteboard::installStore(std::function<std::string()> read, std::function<void(const std::string&)> write) {
    store().read = std::move(read);
    store().write = std::move(write);
}

// The local text is untouched while a window's store is installed, so string() answers that older
// text again from here on.
void Pasteboard::removeStore() {
    store().read = nullptr;
    store().write = nullptr;
}

}  // namespace gw
