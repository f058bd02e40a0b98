#pragma once
// The page "ImportFriends": three ways to find friends (Plaza, Twitter, by name). Shown on its own or
// in place of an empty friends list, when it reports to the list's page instead of itself.

#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "sdk/dashboard/social/players/GWFriendImporter.h"
#include "sdk/ui/navigation/GWViewController.h"

namespace gw {

class GWImportFriendsController : public GWViewController {
public:
    GWImportFriendsController();
    ~GWImportFriendsController() override;

    GWFriendImporter* importer() const { return mImporter.get(); }
    // Rebinds the importer to `page` (the list whose empty view this page is).
    void setController(ViewController* page) { mImporter->setController(page); }
    // "setController" by name, for pages that cannot name this class (the shell's friend picker).
    bool performObjectSetter(const std::string& selector, Object* value) override;
    void onImportFromPlaza() { mImporter->importFromPlaza(); }
    void onImportFromTwitter() { mImporter->importFromTwitter(); }
    void onFindByName() { mImporter->findByName(); }

    void loadView() override;
    std::string className() const override { return "GWImportFriendsController"; }

private:
    Ref<GWFriendImporter> mImporter;
};

}  // namespace gw
