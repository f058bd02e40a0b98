#pragma once
// The base of every cell of the dashboard's lists: it shows one resource (or, in leading and trailing
// rows, the section description) and knows the table page that made it. Subclasses react to a new
// resource in onResourceChanged. Main thread only.

#include <memory>
#include <string>

#include "platform/foundation/Object.h"
#include "platform/ui/TableView.h"
#include "sdk/ui/loader/GWLayoutOwner.h"

namespace gw {

class GWTableControllerHelper;
class GWViewDataMap;

class GWTableCellHelper : public TableViewCell, public GWLayoutOwner, public GWLayoutDecodable {
public:
    GWTableCellHelper();

    // Sets the reuse identifier (the cell's short name) of a cell made from its class.
    virtual void initGWTableCellHelper(const std::string& reuseIdentifier);

    Object* resource() const { return mResource.get(); }
    // The page that made the cell, not retained: null once that page is gone, so a reply reaching a
    // cell after its page closed finds no page.
    GWTableControllerHelper* owningTable() const { return mOwningTable ? *mOwningTable : nullptr; }
    void setOwningTable(GWTableControllerHelper* table);

    // Shows `resource` (retained): onResourceChanged, then the owning table's onCell.
    void changeResource(const Ref<Object>& resource);
    // The same for a streaming list: onResourceChanged(resource, index); the table is not told.
    void changeResource(const Ref<Object>& resource, int cellIndex);

    // Passes the corner style (GWTableCellBackgroundView) to both background views.
    void setEdgeStyle(int edgeStyle);
    // Whether the height never depends on the resource (the table then measures the cell once).
    virtual bool hasConstantHeight() const { return false; }

    // Hooks.
    virtual void onResourceChanged(Object* resource) { (void)resource; }
    virtual void onResourceChanged(Object* resource, int cellIndex) {
        (void)cellIndex;
        onResourceChanged(resource);
    }
    // True: the table calls configureSelfAsLeading instead of dressing the cell with its backgrounds.
    virtual bool wantsToConfigureSelf() const { return false; }
    virtual void configureSelfAsLeading(bool leading, bool trailing, bool odd) { (void)leading, (void)trailing, (void)odd; }
    // MUST for cells that take part in a form's fields (the framework itself never calls it).
    virtual void populateViewDataMap(GWViewDataMap* map);
    // Told by a framing container that shows the cell.
    virtual void viewDidAppear() {}
    virtual void viewDidDisappear() {}

private:
    Ref<Object> mResource;                           // retained
    std::shared_ptr<GWTableControllerHelper*> mOwningTable;  // the page's own slot; cleared when it goes
};

// A cell whose buttons report to the owning page (actionPressed with the button's tag and the row).
class GWTableCellHelperActionCell : public GWTableCellHelper {
public:
    void buttonPressed(Control& sender);
    Control::Action actionNamed(const std::string& name) override;
};

}  // namespace gw
