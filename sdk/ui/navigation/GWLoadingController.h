#pragma once
// The page "Loading": a dark veil with a spinner and a line of text that pages put over themselves
// while a request runs. Its layout may connect `textLabel`; made by class it builds its own views.

#include <string>

#include "platform/ui/ActivityIndicator.h"
#include "platform/ui/Label.h"
#include "platform/ui/ViewController.h"
#include "sdk/ui/loader/GWLayoutOwner.h"

namespace gw {

class GWLoadingController : public ViewController, public GWLayoutOwner {
public:
    // The page "Loading" (by short name) with `text`, its view made; null when no such page exists.
    static Ref<GWLoadingController> loadingControllerWithText(const std::string& text);

    void setText(const std::string& text);
    const std::string& text() const { return mText; }
    // Fades the view in (0.2 s).
    void showLoadingScreen();
    // Takes the view off the screen.
    void hide();

    bool connectOutlet(const std::string& name, Object* object) override;
    void loadView() override;

private:
    std::string mText;
    Ref<Label> mTextLabel;  // retained outlet
};

}  // namespace gw
