#pragma once
// What the pages that report an outcome ask of the message page "ShowMessageAndReturn": its text, its
// title label, and the page its continue button returns to. The message page adopts it.

#include <string>

#include "platform/ui/ViewController.h"

namespace gw {

class GWMessagePage {
public:
    virtual ~GWMessagePage() = default;
    virtual void setMessageText(const std::string& message) = 0;
    virtual void setMessageTitleText(const std::string& title) = 0;
    // The page "continue" pops back to (retained; null: out of the flow).
    virtual void setControllerToPopTo(ViewController* page) = 0;
};

}  // namespace gw
