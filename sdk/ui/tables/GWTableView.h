#pragma once
// The table the dashboard's list layouts use: a touch over a row goes to the row's cell's content
// view itself (not to the views inside it), so a whole row answers as one, while the table is not
// being dragged or edited.

#include "platform/ui/TableView.h"

namespace gw {

class GWTableView : public TableView {
public:
    using TableView::TableView;
    View* hitTest(Point point, const ViewTouchEvent* event) override;
};

}  // namespace gw
