#pragma once
// Files that only the server's own user may read: a server keeps players' state and secrets in them,
// and another user of the machine reads nothing there. Every file a server makes is created with mode
// 0600 (a umask can only narrow it); a file an earlier server left readable by others loses those
// permissions when it is opened again.

#include <optional>
#include <string>

namespace gw::server {

// Creates `path` empty with mode 0600 when there is no file there; takes every permission of the group
// and of others from the file that is there. Answers why it could not (the system's reason, with the
// path); nothing when the file is private now.
std::optional<std::string> makePrivateFile(const std::string& path);

// Takes every permission of the group and of others from `path` when a file is there; nothing to do
// when there is none. Answers why it could not, as makePrivateFile() does.
std::optional<std::string> keepPrivateIfPresent(const std::string& path);

}  // namespace gw::server
