#include "sdk/ui/tables/GWTableView.h"

namespace gw {

View* GWTableView::hitTest(Point point, const ViewTouchEvent* event) {
    View* hit = TableView::hitTest(point, event);
    if (!hit || isDragging() || isEditing()) return hit;
    // `point` is in this view's space, whose origin is the content offset: content coordinates.
    if (auto path = indexPathForRowAtPoint(point))
        if (TableViewCell* cell = cellForRowAtIndexPath(*path)) return cell->contentView();
    return hit;
}

}  // namespace gw
