#include "sdk/ui/tables/GWTableView.h"

#include "platform/ui/Button.h"
#include "platform/ui/Switch.h"

namespace gw {

View* GWTableView::hitTest(Point point, const ViewTouchEvent* event) {
    View* hit = TableView::hitTest(point, event);
    if (!hit || isDragging() || isEditing()) return hit;
    // `point` is in this view's space, whose origin is the content offset: content coordinates.
    // Buttons a cell shows (a row's own actions) still take their touches.
    if (auto* button = dynamic_cast<Button*>(hit); button && button->isEnabled()) return hit;
    // So do switches (a setting's row).
    if (auto* toggle = dynamic_cast<Switch*>(hit); toggle && toggle->isEnabled()) return hit;
    if (auto path = indexPathForRowAtPoint(point))
        if (TableViewCell* cell = cellForRowAtIndexPath(*path)) return cell->contentView();
    return hit;
}

}  // namespace gw
