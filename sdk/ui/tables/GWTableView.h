#pragma once
// The table the dashboard's list layouts use: a touch over a row goes to the row's cell's content
// view itself (not to the views inside it, pictures included), so a whole row answers as one, while
// the table is not being edited; only an enabled button or switch inside the row (a row's
// own action: subscribe, fold out, delete, a setting) takes its touch itself.

#include "platform/ui/TableView.h"

namespace gw {

class GWTableView : public TableView {
public:
    using TableView::TableView;
    View* hitTest(Point point, const ViewTouchEvent* event) override;
};

}  // namespace gw
