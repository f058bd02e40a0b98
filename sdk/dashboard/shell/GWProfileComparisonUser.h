#pragma once
// A small view of the player compared with: their picture and their points. Its layout connects
// `avatar` and `score`; made by class it builds them. In a landscape dashboard the picture is turned a
// quarter (the view stands in a portrait row).

#include "platform/ui/Label.h"
#include "sdk/ui/loader/GWLayoutOwner.h"
#include "sdk/ui/widgets/GWImageView.h"

namespace gw {

class GWUser;

class GWProfileComparisonUser : public View, public GWLayoutOwner, public GWLayoutDecodable {
public:
    explicit GWProfileComparisonUser(const Rect& frame = Rect(0, 0, 60, 80));

    GWUser* user() const;
    // Shows `user`'s picture (no Plaza mark) and points (retained).
    void setUser(const Ref<GWUser>& user);
    Label* score() const { return mScore.get(); }
    GWImageView* avatar() const { return mAvatar.get(); }

    bool connectOutlet(const std::string& name, Object* object) override;
    void awakeFromLayout() override;

private:
    void turnForLandscape();

    Ref<Object> mUser;
    Ref<Label> mScore;
    Ref<GWImageView> mAvatar;
};

}  // namespace gw
