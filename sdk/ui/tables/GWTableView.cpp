#include "sdk/ui/tables/GWTableView.h"

#include "platform/ui/Button.h"
#include "platform/ui/Switch.h"

namespace gw {

View* GWTableView::hitTest(Point point, const ViewTouchEvent* event) {
    View* hit = TableView::hitTest(point, event);
    // The platform's scrolling stops with the finger: a table never decelerates, so only editing
    // leaves the touch to the platform's own test.
    if (!hit || isEditing()) return hit;
    // `point` is in this view's space, whose origin is the content offset: content coordinates.
    // Enabled buttons and switches a row shows keep their touches: a cell's layout puts all its views
    // in its content view, so answering the content view would leave a row's own buttons (accept,
    // decline, invite) and a setting's switch dead to the player's touch.
    if (auto* button = dynamic_cast<Button*>(hit); button && button->isEnabled()) return hit;
    if (auto* toggle = dynamic_cast<Switch*>(hit); toggle && toggle->isEnabled()) return hit;
    if (auto path = indexPathForRowAtPoint(point))
        if (TableViewCell* cell = cellForRowAtIndexPath(*path)) return cell->contentView();
    return hit;
}

}  // namespace gw
