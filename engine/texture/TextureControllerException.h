#pragma once
// The engine's one exception: TextureController::end without a begin.

#include <stdexcept>
#include <string>

class TextureControllerException : public std::runtime_error {
public:
    explicit TextureControllerException(const std::string& message) : std::runtime_error(message) {}
};
