/*
 * Shows a list of text rows inside an alert and reports one choice to the caller. The alert acts
 * as data source and delegate for its own table, so rows come from data_, and a tapped row or
 * button ends in the same callback. Layout works upwards from the button, and drawing replaces the
 * alert's look with a rounded, glossy box whose colours are shared by all these alerts.
 */
#include "engine/video/QLAlertTableView.h"

#include "platform/ui/GraphicsContext.h"
#include "platform/ui/Picture.h"

namespace {

struct BoxColors {
    gw::Color fill = gw::Color::black();
    gw::Color border = gw::Color::hsb(0.625, 0, 0.8, 0.8);
};

BoxColors& boxColors() {
    static BoxColors colors;
    return colors;
}

constexpr double kHeight = 310;
constexpr double kTableHeight = 200;
constexpr double kBoxLeft = 12;
constexpr double kBoxWidthLess = 53;  // the box is the alert's width less this

}  // namespace

// Only stores the colours: an alert already on screen takes them the next time it is drawn.
void QLAlertTableView::setBackgroundColor(gw::Color fill, gw::Color border) {
    boxColors().fill = fill;
    boxColors().border = border;
}
gw::Color QLAlertTableView::fillColor() { return boxColors().fill; }
gw::Color QLAlertTableView::borderColor() { return boxColors().border; }

QLAlertTableView::QLAlertTableView(const std::string& title, bool landscape)
    : gw::AlertView(title, "\n", nullptr, "Cancel", {}), landscape_(landscape) {
    setDelegate(this);
    table_ = gw::make<gw::TableView>(gw::Rect(), gw::TableView::Style::Plain);
    table_->setBackgroundColor(gw::Color::white(0.9, 1));
    table_->setDelegate(this);
    table_->setDataSource(this);
}

// The table is reference-counted and table() hands it out, so it may outlive the alert; it must
// not keep pointers to it.
QLAlertTableView::~QLAlertTableView() {
    table_->setDelegate(nullptr);
    table_->setDataSource(nullptr);
}

gw::Ref<QLAlertTableView> QLAlertTableView::initWithCaller(QLAlertTableViewDelegate* caller,
                                                           std::vector<std::string> data, const std::string& title,
                                                           gw::Ref<gw::Object> context, bool landscape) {
    auto alert = gw::Ref<QLAlertTableView>::adopt(new QLAlertTableView(title, landscape));
    alert->caller_ = caller;
    alert->context_ = std::move(context);
    alert->setData(std::move(data));
    return alert;
}

void QLAlertTableView::setData(std::vector<std::string> data) {
    data_ = std::move(data);
    // Comes after the move, because the table reads its row count and texts back from data_.
    table_->reloadData();
}

void QLAlertTableView::setFrame(const gw::Rect& frame) {
    // Only the width of the request survives. A width of 284 in landscape gives x 98 to 382 and y
    // 5 to 315.
    gw::AlertView::setFrame(gw::Rect(0, 0, frame.width(), kHeight));
    setCenter(landscape_ ? gw::Point{240, 160} : gw::Point{160, 240});
}

void QLAlertTableView::layoutSubviews() {
    // The base class lays out first; the loop below then keeps each button's x and size and
    // replaces only its y.
    gw::AlertView::layoutSubviews();
    const gw::Rect box = bounds();
    double buttonY = 0;
    for (const gw::Ref<gw::View>& view : subviews()) {
        if (!dynamic_cast<gw::AlertButton*>(view.get())) continue;
        gw::Rect f = view->frame();
        buttonY = box.height() - f.height() - 15;
        view->setFrame(gw::Rect(f.x(), buttonY, f.width(), f.height()));
    }
    // One box for the alert's life, placed again on every pass. A new box every pass would leave the
    // earlier ones behind for the alert's life, each a white box and a full-size frame picture at the
    // place of its own pass: memory that grows with every layout, and, where a pass moved the box (the
    // alert laid out before it has its final size), a stale white box drawn over the alert's text.
    if (!container_) {
        container_ = gw::make<gw::View>();
        container_->setBackgroundColor(gw::Color::white(1));
        container_->setClipsToBounds(true);
        container_->addSubview(table_.get());
        overlay_ = gw::make<gw::ImageView>();
        // The overlay covers the whole table, so it must let touches through or no row could be
        // scrolled or chosen.
        overlay_->setUserInteractionEnabled(false);
        container_->addSubview(overlay_.get());
        addSubview(container_.get());
    }
    // With a button 43 high in an alert 310 high, buttonY is 252 and the box starts at y 45; an
    // alert 284 wide gets a box 231 wide.
    const gw::Rect area(kBoxLeft, buttonY - 7 - kTableHeight, frame().width() - kBoxWidthLess, kTableHeight);
    container_->setFrame(area);
    const gw::Rect inside(0, 0, area.width(), area.height());
    table_->setFrame(inside);
    overlay_->setFrame(inside);
    // A narrower box would round down to a canvas without any pixels.
    if (area.width() >= 1) {
        // The sunken frame: a light line along the box's edge with a shadow cast into it.
        gw::Canvas canvas(static_cast<int>(area.width()), static_cast<int>(area.height()));
        gw::GraphicsContext ctx(canvas);
        ctx.setLineWidth(2);
        ctx.setStrokeColor(gw::Color::white(0.9, 1));
        ctx.setShadow({0, -3}, 3, gw::Color::white(0, 1.0 / 3));
        // The line is centred on the canvas edge, so only the inner half of its 2 points shows.
        ctx.strokeRect(gw::Rect(0, 0, canvas.width(), canvas.height()));
        overlay_->setImage(gw::Picture::withPixels(canvas.width(), canvas.height(), canvas.copyPixels()));
    }
}

// Only builds the path, replacing any path begun before; the caller then fills, strokes or clips
// with it.
void QLAlertTableView::drawRoundedRect(const gw::Rect& r, gw::GraphicsContext& ctx, double radius) {
    ctx.beginPath();
    ctx.moveTo(r.minX(), r.midY());
    ctx.addArcToPoint(r.minX(), r.minY(), r.midX(), r.minY(), radius);
    ctx.addArcToPoint(r.maxX(), r.minY(), r.maxX(), r.midY(), radius);
    ctx.addArcToPoint(r.maxX(), r.maxY(), r.midX(), r.maxY(), radius);
    ctx.addArcToPoint(r.minX(), r.maxY(), r.minX(), r.midY(), radius);
    ctx.closePath();
}

void QLAlertTableView::draw(gw::GraphicsContext& ctx, const gw::Rect& r) {
    ctx.clearRect(r);
    ctx.setAlpha(0.8);
    ctx.setLineWidth(2);
    ctx.setStrokeColor(borderColor());
    ctx.setFillColor(fillColor());
    // Inset by 2, so the outer half of the border stays within the rectangle.
    drawRoundedRect(gw::Rect(r.x() + 2, r.y() + 2, r.width() - 4, r.height() - 4), ctx, 8);
    ctx.fillAndStrokePath();
    ctx.save();
    // Inset by 3, the inner edge of that border, so the gloss does not cover it.
    drawRoundedRect(gw::Rect(r.x() + 3, r.y() + 3, r.width() - 6, r.height() - 6), ctx, 8);
    ctx.clip();
    ctx.setAlpha(1);
    ctx.beginPath();
    // This second clip narrows the first. For a width of 284 the ellipse spans y -115 to 27, so
    // the gloss ends in a curve near the top.
    ctx.addEllipseInRect(gw::Rect(-130, -115, r.width() * 2, r.width() * 0.5));
    ctx.clip();
    ctx.drawLinearGradient({{0, gw::Color::white(1, 0.35)}, {1, gw::Color::white(1, 0.06)}}, {r.x(), r.y()},
                           {r.x(), r.height() / 5});
    // Drops both clips and the full alpha set for the gloss.
    ctx.restore();
}

int QLAlertTableView::numberOfRowsInSection(gw::TableView&, int) { return static_cast<int>(data_.size()); }

gw::Ref<gw::TableViewCell> QLAlertTableView::cellForRowAtIndexPath(gw::TableView& table, gw::IndexPath path) {
    gw::Ref<gw::TableViewCell> cell = table.dequeueReusableCell("ABC");
    if (!cell) {
        cell = gw::make<gw::TableViewCell>(gw::TableViewCell::Style::Default, "ABC");
        cell->setSelectionStyle(gw::TableViewCell::SelectionStyle::Blue);
        cell->textLabel()->setFont(gw::Font::boldSystem(14));
    }
    const size_t row = static_cast<size_t>(path.row);
    // Set on every call, since a reused cell still holds its former row's text. A row outside the
    // data, negative ones included, gives an empty text.
    cell->textLabel()->setText(row < data_.size() ? data_[row] : std::string());
    return cell;
}

void QLAlertTableView::didSelectRowAtIndexPath(gw::TableView&, gw::IndexPath path) {
    // Dismissal may release the last other reference, yet caller_ and context_ are read after it.
    gw::Ref<QLAlertTableView> keep(this);
    dismissWithClickedButtonIndex(0, true);
    if (caller_) caller_->didSelectRowAtIndex(path.row, context_.get());
}

// The index is ignored: whichever button is pressed counts as a cancel.
void QLAlertTableView::alertViewClickedButtonAtIndex(gw::AlertView&, int) {
    if (caller_) caller_->didSelectRowAtIndex(-1, context_.get());
}
