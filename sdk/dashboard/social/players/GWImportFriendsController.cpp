#include "sdk/dashboard/social/players/GWImportFriendsController.h"

#include "platform/ui/ScrollView.h"
#include "sdk/ui/widgets/GWColors.h"
#include "sdk/ui/widgets/GWDefaultButton.h"

namespace gw {

GWImportFriendsController::GWImportFriendsController() : mImporter(GWFriendImporter::friendImporterWithController(this)) {}

GWImportFriendsController::~GWImportFriendsController() { mImporter->controllerDealloced(); }

bool GWImportFriendsController::performObjectSetter(const std::string& selector, Object* value) {
    auto* page = dynamic_cast<ViewController*>(value);
    if (selector != "setController" || !page) return GWViewController::performObjectSetter(selector, value);
    setController(page);
    return true;
}

void GWImportFriendsController::loadView() {
    // Its buttons scroll when the page is shorter than they are (in landscape, as a page of its own).
    auto root = make<ScrollView>(Rect(0, 0, 320, 300));
    root->setAutoresizingMask(FlexibleWidth);
    root->setBackgroundColor(Color::clear());
    auto intro = make<Label>(Rect(20, 8, 280, 40));
    intro->setNumberOfLines(0);
    intro->setTextAlignment(TextAlignment::Center);
    intro->setFont(Font::boldSystem(14));
    // Over the page's dark backdrop, as the empty pages' messages are.
    intro->setTextColor(GWColors::brightGreen());
    intro->setShadowColor(Color::black());
    intro->setShadowOffset(Point{0, -1});
    intro->setBackgroundColor(Color::clear());
    intro->setText("Find your friends on Gameweave:");
    intro->setAutoresizingMask(FlexibleWidth);
    root->addSubview(intro);
    struct Way {
        const char* title;
        void (GWImportFriendsController::*action)();
    };
    const Way ways[] = {{"Import from Plaza", &GWImportFriendsController::onImportFromPlaza},
                        {"Import from Twitter", &GWImportFriendsController::onImportFromTwitter},
                        {"Find by Name", &GWImportFriendsController::onFindByName}};
    // Compact enough that the three buttons show whole in a landscape page (about 210 points high).
    double y = 56;
    for (const Way& way : ways) {
        Ref<GWDefaultButton> button = GWDefaultButton::greenButton(Rect(40, y, 240, 40));
        button->setTitle(way.title);
        button->setAutoresizingMask(FlexibleLeftMargin | FlexibleRightMargin);
        auto action = way.action;
        button->addTarget(this, [this, action](Control&) { (this->*action)(); }, TouchUpInside);
        root->addSubview(button);
        y += 48;
    }
    root->setContentSize({320, y + 8});
    setView(root);
}

}  // namespace gw
