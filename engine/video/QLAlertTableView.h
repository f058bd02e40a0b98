#pragma once
// An alert holding a scrolling table of choices, with a "Cancel" button: the playlist picker. The
// caller learns the chosen row (or -1 for Cancel) through QLAlertTableViewDelegate, with the context
// object it gave. The alert lays itself out 310 points high in the middle of the screen.

#include <string>
#include <vector>

#include "engine/video/QLAlertTableViewDelegate.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/TableView.h"

class QLAlertTableView : public gw::AlertView,
                         public gw::AlertViewDelegate,
                         public gw::TableViewDataSource,
                         public gw::TableViewDelegate {
public:
    // An alert titled `title` listing `data`, one row an element. `caller` is not retained: it must
    // outlive the alert (or be cleared with setCaller(null)). `context` (may be null) is retained and
    // handed back with the choice. `landscape` centres the alert on the landscape screen, else on the
    // portrait one. Show it with show(); the screen keeps it while it is up.
    static gw::Ref<QLAlertTableView> initWithCaller(QLAlertTableViewDelegate* caller, std::vector<std::string> data,
                                                    const std::string& title, gw::Ref<gw::Object> context,
                                                    bool landscape);

    // The colours of every such alert's box (fill, border), shared by all of them.
    static void setBackgroundColor(gw::Color fill, gw::Color border);
    static gw::Color fillColor();
    static gw::Color borderColor();

    QLAlertTableViewDelegate* caller() const { return caller_; }
    void setCaller(QLAlertTableViewDelegate* caller) { caller_ = caller; }
    gw::Object* context() const { return context_.get(); }
    void setContext(gw::Ref<gw::Object> context) { context_ = std::move(context); }
    const std::vector<std::string>& data() const { return data_; }
    void setData(std::vector<std::string> data);
    gw::TableView* table() const { return table_.get(); }

    // Whatever frame is asked for, the alert is the requested width by 310 points, centred at (240,
    // 160) in landscape or (160, 240) in portrait.
    void setFrame(const gw::Rect& frame) override;
    // Puts the buttons 15 points above the bottom edge and the table, in a sunken white box 200
    // points high, 7 points above them, from x 12 to 41 points short of the alert's right edge. An
    // empty list shows an empty table.
    void layoutSubviews() override;
    void draw(gw::GraphicsContext& context, const gw::Rect& rect) override;
    // A closed path around `rect` with corners of `radius`, starting and ending at the left edge's middle.
    static void drawRoundedRect(const gw::Rect& rect, gw::GraphicsContext& context, double radius);

    int numberOfRowsInSection(gw::TableView& table, int section) override;
    gw::Ref<gw::TableViewCell> cellForRowAtIndexPath(gw::TableView& table, gw::IndexPath path) override;
    // A row chosen: the alert goes away, then the caller hears the row.
    void didSelectRowAtIndexPath(gw::TableView& table, gw::IndexPath path) override;
    // Cancel: the caller hears -1.
    void alertViewClickedButtonAtIndex(gw::AlertView& alert, int index) override;

    ~QLAlertTableView() override;

private:
    QLAlertTableView(const std::string& title, bool landscape);

    gw::Ref<gw::TableView> table_;
    gw::Ref<gw::View> container_;     // the white box that clips the table
    gw::Ref<gw::ImageView> overlay_;  // the sunken frame drawn over the box
    QLAlertTableViewDelegate* caller_ = nullptr;  // not retained
    gw::Ref<gw::Object> context_;
    bool landscape_;
    std::vector<std::string> data_;
};
