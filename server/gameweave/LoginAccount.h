#pragma once
// The account a password login names, as the login throttle counts it.

#include <string>

#include "server/http/FormParameters.h"

namespace gw::server {

// "http_basic:pat@example.com" (the e-mail address trimmed and in lower case), "twitter:<name>"; ""
// when the form names no password login.
std::string loginAccount(const FormParameters& form);

}  // namespace gw::server
