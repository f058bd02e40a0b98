#pragma once
// Trailing rows that only hold a label, filled by the page that uses them: a plain message
// ("PlainMessageTrailing") and "view all" ("TrailingViewAll"). Their layouts connect the label; made
// by class the cell's own text label serves.

#include "sdk/ui/tables/GWTableCellHelper.h"

namespace gw {

class GWPlainMessageTrailingCell : public GWTableCellHelper {
public:
    GWPlainMessageTrailingCell() { initGWTableCellHelper("PlainMessageTrailing"); }
    Label* messageLabel() const { return mMessageLabel ? mMessageLabel.get() : textLabel(); }
    bool connectOutlet(const std::string& name, Object* object) override {
        return name == "messageLabel" && takeOutlet(mMessageLabel, object);
    }

private:
    Ref<Label> mMessageLabel;
};

class GWTrailingViewAllCell : public GWTableCellHelper {
public:
    GWTrailingViewAllCell() { initGWTableCellHelper("TrailingViewAll"); }
    Label* viewAllLabel() const { return mTextLabel ? mTextLabel.get() : textLabel(); }
    bool connectOutlet(const std::string& name, Object* object) override {
        return name == "textLabel" && takeOutlet(mTextLabel, object);
    }

private:
    Ref<Label> mTextLabel;
};

}  // namespace gw
