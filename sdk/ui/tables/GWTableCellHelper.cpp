/*
 * Ties a list cell to the resource it shows and to the page that made it. A new resource is stored
 * first, then handed to the subclass hook, and in the form without an index the page hears of it
 * last. Action cells send a button press the other way, to the page together with the row the cell
 * stands in.
 */
#include "sdk/ui/tables/GWTableCellHelper.h"

#include "sdk/ui/GWPageContext.h"
#include "sdk/ui/tables/GWTableCellBackgroundView.h"
#include "sdk/ui/tables/GWTableControllerHelper.h"

namespace gw {

GWTableCellHelper::GWTableCellHelper() : TableViewCell(Style::Default, "") {}

void GWTableCellHelper::initGWTableCellHelper(const std::string& reuseIdentifier) { setReuseIdentifier(reuseIdentifier); }

void GWTableCellHelper::setOwningTable(GWTableControllerHelper* table) {
    // The cell shares the page's slot instead of holding the page's address, so one write of null
    // in the page's destructor reaches the cells that share it.
    mOwningTable = table ? table->cellSlot() : nullptr;
}

void GWTableCellHelper::changeResource(const Ref<Object>& resource) {
    // The hooks below run code that may drop the last outside reference to this cell; this one
    // keeps it alive until the end.
    Ref<GWTableCellHelper> keep(this);
    mResource = resource;
    onResourceChanged(resource.get());
    if (GWTableControllerHelper* table = owningTable()) table->onCell(this, resource.get());
}

void GWTableCellHelper::changeResource(const Ref<Object>& resource, int cellIndex) {
    mResource = resource;
    onResourceChanged(resource.get(), cellIndex);
}

void GWTableCellHelper::populateViewDataMap(GWViewDataMap*) { gwForgotToOverride(this, "populateViewDataMap:"); }

void GWTableCellHelper::setEdgeStyle(int edgeStyle) {
    // A background of another class, or none, is passed over; the two views are handled
    // independently.
    if (auto* b = dynamic_cast<GWTableCellBackgroundView*>(backgroundView())) b->setEdgeStyle(edgeStyle);
    if (auto* s = dynamic_cast<GWTableCellBackgroundView*>(selectedBackgroundView())) s->setEdgeStyle(edgeStyle);
}

void GWTableCellHelperActionCell::buttonPressed(Control& sender) {
    GWTableControllerHelper* table = owningTable();
    if (!table || !table->tableView()) return;
    // The row is the one this cell shows now.
    for (const IndexPath& path : table->tableView()->indexPathsForVisibleRows()) {
        // Cells are reused, so the row is looked up by identity at the moment of the press. A cell
        // that is no longer among the visible rows reports nothing.
        if (table->tableView()->cellForRowAtIndexPath(path) == this) {
            table->actionPressedForTag(sender.tag(), path);
            return;
        }
    }
}

Control::Action GWTableCellHelperActionCell::actionNamed(const std::string& name) {
    // The action holds a plain pointer to the cell, so it must not be run after the cell is gone.
    if (name == "buttonPressed") return [this](Control& sender) { buttonPressed(sender); };
    return {};
}

}  // namespace gw
