#pragma once
// What the status bar tells when the display turns (Application::setStatusBarOrientation), how it
// comes and goes (Application::setStatusBarHidden) and how it is dressed (Application::setStatusBarStyle).

namespace gw {

struct StatusBar {
    // Posted (sender: the application) once the display has turned, with the orientation it turned
    // from ("from", the phone's number) in the user information.
    static constexpr const char* kDidChangeOrientationNotification = "UIApplicationDidChangeStatusBarOrientationNotification";
    // How long the status bar takes to turn, in seconds.
    static constexpr double kRotationDuration = 0.3;
};

// How the status bar is asked to come or go (the phone's numbering).
enum class StatusBarAnimation { None = 0, Fade = 1, Slide = 2 };

// How the status bar is dressed (the phone's numbering).
enum class StatusBarStyle { Default = 0, BlackOpaque = 1, BlackTranslucent = 2 };

}  // namespace gw
