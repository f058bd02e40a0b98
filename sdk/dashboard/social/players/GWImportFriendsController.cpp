#include "sdk/dashboard/social/players/GWImportFriendsController.h"

#include "sdk/ui/widgets/GWDefaultButton.h"

namespace gw {

GWImportFriendsController::GWImportFriendsController() : mImporter(GWFriendImporter::friendImporterWithController(this)) {}

GWImportFriendsController::~GWImportFriendsController() { mImporter->controllerDealloced(); }

void GWImportFriendsController::loadView() {
    auto root = make<View>(Rect(0, 0, 320, 300));
    root->setAutoresizingMask(FlexibleWidth);
    root->setBackgroundColor(Color::clear());
    auto intro = make<Label>(Rect(20, 10, 280, 60));
    intro->setNumberOfLines(0);
    intro->setTextAlignment(TextAlignment::Center);
    intro->setFont(Font::boldSystem(14));
    intro->setTextColor(Color::rgb(0.094, 0.318, 0.314));
    intro->setBackgroundColor(Color::clear());
    intro->setText("Find your friends on Gameweave:");
    root->addSubview(intro);
    struct Way {
        const char* title;
        void (GWImportFriendsController::*action)();
    };
    const Way ways[] = {{"Import from Plaza", &GWImportFriendsController::onImportFromPlaza},
                        {"Import from Twitter", &GWImportFriendsController::onImportFromTwitter},
                        {"Find by Name", &GWImportFriendsController::onFindByName}};
    double y = 80;
    for (const Way& way : ways) {
        Ref<GWDefaultButton> button = GWDefaultButton::greenButton(Rect(40, y, 240, 40));
        button->setTitle(way.title);
        button->setAutoresizingMask(FlexibleLeftMargin | FlexibleRightMargin);
        auto action = way.action;
        button->addTarget(this, [this, action](Control&) { (this->*action)(); }, TouchUpInside);
        root->addSubview(button);
        y += 52;
    }
    setView(root);
}

}  // namespace gw
