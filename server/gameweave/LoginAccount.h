#pragma once
// The account a password login names, as the login throttle counts it.

#include <string>

#include "server/http/FormParameters.h"

namespace gw::server {

// "http_basic:pat@example.com" (the e-mail address trimmed and in lower case), "twitter:<name>"; ""
// when the form names no password login.
std::string loginAccount(const FormParameters& form);
// The same of a stored credential of `type` ("http_basic" or "twitter") and `identifier`.
std::string loginAccountOf(const std::string& type, const std::string& identifier);

}  // namespace gw::server
