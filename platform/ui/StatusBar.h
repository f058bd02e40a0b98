#pragma once
// What the status bar tells when the display turns (Application::setStatusBarOrientation).

namespace gw {

struct StatusBar {
    // Posted (sender: the application) once the display has turned, with the orientation it turned
    // from ("from", the phone's number) in the user information.
    static constexpr const char* kDidChangeOrientationNotification = "UIApplicationDidChangeStatusBarOrientationNotification";
    // How long the status bar takes to turn, in seconds.
    static constexpr double kRotationDuration = 0.3;
};

}  // namespace gw
