#pragma once
// The page "EmptyDataSet": a message where a list has nothing to show (the table pages put its view
// under the table). Its layout connects the label `messageLabel`.

#include <string>

#include "platform/ui/Label.h"
#include "platform/ui/ViewController.h"
#include "sdk/ui/loader/GWLayoutOwner.h"

namespace gw {

class GWDeadEndErrorController : public ViewController, public GWLayoutOwner {
public:
    // The text shown; kept until the view exists.
    void setMessage(const std::string& message);
    const std::string& message() const { return mMessage; }

    bool connectOutlet(const std::string& name, Object* object) override;
    void loadView() override;
    void viewDidLoad() override;

private:
    std::string mMessage;
    Ref<Label> mMessageLabel;  // retained outlet
};

}  // namespace gw
