#pragma once
// The text a request body travels as through the presence HTTP pipe: STOMP carries text, so a body
// that is not UTF-8 is described rather than sent. No body gives "", a UTF-8 body goes unchanged; a
// multipart body keeps its text parts and replaces each binary part by its header block and its size
// ("\r<headers>\r<<N bytes>>\r"); any other binary body becomes "<<N bytes>>".

#include <cstdint>
#include <string>
#include <vector>

namespace gw {

std::string presencePipeBodyText(const std::vector<uint8_t>& body);

}  // namespace gw
