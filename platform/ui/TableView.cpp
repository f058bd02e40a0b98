/*
 * Lays out a scrolling list and keeps cells only for the rows in sight. ensureLayout() asks the
 * data source and delegate for counts and heights and stores each row's position in sections_;
 * layoutSubviews() then compares those positions with the visible part, moves cells between
 * visible_ and the pool reusable_, and has showCell() fetch new ones. Touches mark a pressed row
 * first and become a selection through tapRow() only when the finger lifts. In editing mode the
 * table holds the one row being confirmed and pushes that state into its cells, whose controls
 * report back through their superview. The data source must already hold the new rows when a row
 * change or reloadData() is called.
 */
#include "platform/ui/TableView.h"

#include <algorithm>
#include <cmath>

#include "platform/foundation/Log.h"
#include "platform/foundation/RunLoop.h"
#include "platform/ui/GraphicsContext.h"
#include "platform/ui/ViewAnimation.h"
#include "platform/ui/ViewTouch.h"

namespace gw {

// TableViewCell ---------------------------------------------------------------------------------

TableViewCell::TableViewCell(Style style, std::string reuseIdentifier)
    : View(Rect(0, 0, 320, 44)), style_(style), reuseId_(std::move(reuseIdentifier)) {
    setBackgroundColor(Color::white(1));
    content_ = make<View>(bounds());
    content_->setAutoresizingMask(FlexibleWidth | FlexibleHeight);
    addSubview(content_);
    image_ = make<ImageView>();
    content_->addSubview(image_);
    text_ = make<Label>();
    text_->setFont(Font::boldSystem(20));
    text_->setBackgroundColor(Color::clear());
    content_->addSubview(text_);
    // The default style makes no second label, so later code has to test detail_ before using it.
    if (style != Style::Default) {
        detail_ = make<Label>();
        detail_->setBackgroundColor(Color::clear());
        detail_->setFont(Font::system(style == Style::Subtitle ? 14 : 17));
        detail_->setTextColor(style == Style::Value1 ? Color::rgb(0.22, 0.33, 0.53) : Color::white(0.5));
        content_->addSubview(detail_);
    }
}

void TableViewCell::setSelected(bool on, bool) {
    // The layout pass is what swaps the two background views and highlights the labels, so
    // changing the flag alone would leave those as they were.
    selected_ = on;
    setNeedsLayout();
}

void TableViewCell::setHighlighted(bool on, bool) {
    highlighted_ = on;
    setNeedsLayout();
}

void TableViewCell::setBackgroundView(const Ref<View>& view) {
    if (background_) background_->removeFromSuperview();
    background_ = view;
    if (view) insertSubview(view.get(), 0);
    setNeedsLayout();
}

void TableViewCell::setSelectedBackgroundView(const Ref<View>& view) {
    if (selectedBackground_) selectedBackground_->removeFromSuperview();
    selectedBackground_ = view;
    // Goes just above the ordinary background when there is one, at the very back otherwise;
    // either way it stays behind the content view.
    if (view) insertSubview(view.get(), background_ ? 1 : 0);
    setNeedsLayout();
}

// Clears the flags without asking for a layout; showCell() sets both states again on a cell handed
// back to the table, and those setters ask for it.
void TableViewCell::prepareForReuse() {
    selected_ = false;
    highlighted_ = false;
}

void TableViewCell::setEditing(bool editing, bool animated) {
    editing_ = editing;
    // Leaving editing drops the confirmation too, so confirming_ is not left set on a row that no
    // longer shows its delete control.
    if (!editing) confirming_ = false;
    relayout(animated);
}

void TableViewCell::setEditingStyle(EditingStyle style) {
    editingStyle_ = style;
    if (style == EditingStyle::None) confirming_ = false;
    setNeedsLayout();
}

void TableViewCell::setShowingDeleteConfirmation(bool shown, bool animated) {
    // A request to show the button counts only on a row being edited with the Delete style;
    // otherwise it turns into a request to hide it. The editing flag and style therefore have to
    // be set before this is called.
    shown = shown && editing_ && editingStyle_ == EditingStyle::Delete;
    if (shown == confirming_) return;
    confirming_ = shown;
    relayout(animated);
}

// Makes the confirm button on first use and only changes its title after that. The button starts
// hidden; layoutSubviews() shows it while the row is confirming.
void TableViewCell::setDeleteConfirmationTitle(const std::string& title) {
    if (!confirmButton_) {
        confirmButton_ = make<TableViewDeleteConfirmButton>();
        confirmButton_->setHidden(true);
        confirmButton_->addTarget(this, [this](Control&) {
            // The table is found at the time of the tap, so the cell keeps no pointer to it. A
            // cell that is not a direct subview of a table does nothing here.
            if (auto* table = dynamic_cast<TableView*>(superview())) table->deleteConfirmed(*this);
        }, TouchUpInside);
        addSubview(confirmButton_);
    }
    confirmButton_->setTitle(title);
    setNeedsLayout();
}

// When animated, the layout is forced inside the animation block so that the frame changes it
// makes belong to the animation. Left to the next ordinary pass, they would happen after the block
// had been committed.
void TableViewCell::relayout(bool animated) {
    setNeedsLayout();
    if (!animated) return;
    ViewAnimation::begin();
    ViewAnimation::setDuration(TableView::kRowAnimationDuration);
    layoutIfNeeded();
    ViewAnimation::commit();
}

void TableViewCell::layoutSubviews() {
    Rect b = bounds();
    const bool deletable = editing_ && editingStyle_ == EditingStyle::Delete;
    // The control is made the first time the row can be deleted, then kept and merely hidden, so
    // cells that are never edited don't carry one.
    if (deletable && !deleteControl_) {
        deleteControl_ = make<TableViewDeleteControl>();
        deleteControl_->addTarget(this, [this](Control&) {
            if (auto* table = dynamic_cast<TableView*>(superview())) table->deleteControlTapped(*this);
        }, TouchUpInside);
        addSubview(deleteControl_);
    }
    if (deleteControl_) {
        deleteControl_->setHidden(!deletable);
        deleteControl_->setConfirming(confirming_);
        deleteControl_->setFrame(Rect(0, 0, TableViewDeleteControl::kWidth, b.height()));
    }
    // Covers a confirmation shown before any title was given, as with a table that has no
    // delegate.
    if (confirming_ && !confirmButton_) setDeleteConfirmationTitle("Delete");
    double confirmRoom = 0;
    if (confirmButton_) {
        confirmButton_->setHidden(!confirming_);
        const double w = confirmButton_->preferredWidth();
        confirmButton_->setFrame(Rect(b.width() - TableViewDeleteConfirmButton::kRightMargin - w,
                                      std::floor((b.height() - TableViewDeleteConfirmButton::kHeight) / 2), w,
                                      TableViewDeleteConfirmButton::kHeight));
        if (confirming_) confirmRoom = w + TableViewDeleteConfirmButton::kRightMargin;
    }
    // While editing the accessory gives its room up; the delete control and the confirm button take theirs.
    const double indent = deletable ? TableViewDeleteControl::kWidth : 0;
    const double accessoryWidth = accessory_ == Accessory::None || editing_ ? 0 : 30;
    // The accessory and the confirm button share the right side, so the larger of the two is taken
    // off, not their sum. A 320 wide cell with an accessory and no editing gets a content width of
    // 320 - 0 - 30 = 290. The outer max keeps a very narrow cell from getting a negative width.
    content_->setFrame(Rect(indent, 0, std::max(0.0, b.width() - indent - std::max(accessoryWidth, confirmRoom)), b.height()));
    bool showsSelection = (selected_ || highlighted_) && selectionStyle_ != SelectionStyle::None;
    if (background_) {
        background_->setFrame(b);
        // The ordinary background gives way only if a selected one exists to replace it; without
        // one it stays visible during selection.
        background_->setHidden(showsSelection && selectedBackground_);
    }
    if (selectedBackground_) {
        selectedBackground_->setFrame(b);
        selectedBackground_->setHidden(!showsSelection);
    }
    Rect c = content_->bounds();
    double x = 10;
    if (Picture* img = image_->image()) {
        Size s = img->size();
        image_->setFrame(Rect(x, std::floor((c.height() - s.height) / 2), s.width, s.height));
        // Text starts 10 after the picture: a picture 30 wide moves x from 10 to 50. Without a
        // picture the text starts at 10.
        x += s.width + 10;
    } else {
        image_->setFrame({});
    }
    bool lit = (selected_ || highlighted_) && selectionStyle_ != SelectionStyle::None;
    text_->setHighlighted(lit);
    if (detail_) detail_->setHighlighted(lit);
    double w = std::max(0.0, c.width() - x - 10);
    // Three arrangements: title over detail, title beside detail, and title alone. An empty detail
    // text falls to the last, whatever the style, so the title gets the full height. At a height
    // of 44 the stacked detail runs from 24.2 to 41.8.
    if (style_ == Style::Subtitle && detail_ && !detail_->text().empty()) {
        text_->setFrame(Rect(x, 2, w, c.height() * 0.55));
        detail_->setFrame(Rect(x, c.height() * 0.55, w, c.height() * 0.4));
    } else if (detail_ && !detail_->text().empty()) {
        // The detail takes its full text width and the title gets what remains. With a content
        // width of 320, no picture and a detail 50 wide, w is 300, the detail starts at 260 and
        // the title is 245 wide, ending at 255 with a gap of 5.
        double dw = std::ceil(detail_->font().widthOf(detail_->text()));
        detail_->setTextAlignment(TextAlignment::Right);
        detail_->setFrame(Rect(c.width() - 10 - dw, 0, dw, c.height()));
        text_->setFrame(Rect(x, 0, std::max(0.0, w - dw - 5), c.height()));
    } else {
        text_->setFrame(Rect(x, 0, w, c.height()));
    }
}

std::string TableViewCell::displayText() const { return text_->text(); }

void TableViewCell::draw(GraphicsContext& ctx, const Rect& r) {
    if (!separatorColor_.isClear()) {
        ctx.setFillColor(separatorColor_);
        ctx.fillRect(Rect(r.x(), r.maxY() - 1, r.width(), 1));
    }
    // The gradient is the fallback for cells without a selected background view; with one,
    // layoutSubviews() shows that view instead.
    if ((selected_ || highlighted_) && selectionStyle_ != SelectionStyle::None && !selectedBackground_) {
        ctx.drawLinearGradient(selectionStyle_ == SelectionStyle::Blue
                                   ? std::vector<std::pair<double, Color>>{{0, Color::rgb(0.02, 0.55, 0.96)}, {1, Color::rgb(0.0, 0.37, 0.88)}}
                                   : std::vector<std::pair<double, Color>>{{0, Color::white(0.73)}, {1, Color::white(0.6)}},
                               {r.x(), r.y()}, {r.x(), r.maxY()});
    }
    if (accessory_ != Accessory::None && !editing_) {
        // The mark is centred 15 from the right edge, the middle of the 30 units layoutSubviews()
        // keeps free. Both disclosure kinds get the same arrow.
        double cx = r.maxX() - 15, cy = r.midY();
        ctx.setStrokeColor(accessory_ == Accessory::Checkmark ? Color::rgb(0.2, 0.3, 0.5) : Color::white(0.5));
        ctx.setLineWidth(3);
        ctx.beginPath();
        if (accessory_ == Accessory::Checkmark) {
            ctx.moveTo(cx - 6, cy);
            ctx.lineTo(cx - 2, cy + 5);
            ctx.lineTo(cx + 6, cy - 6);
        } else {
            ctx.moveTo(cx - 3, cy - 5);
            ctx.lineTo(cx + 2, cy);
            ctx.lineTo(cx - 3, cy + 5);
        }
        ctx.strokePath();
    }
}

// TableView -------------------------------------------------------------------------------------

TableView::TableView(const Rect& frame, Style style) : ScrollView(frame), style_(style) {
    setBackgroundColor(style == Style::Grouped ? Color::rgb(0.77, 0.8, 0.83) : Color::white(1));
}

// Only marks the measurements as stale, so several setters in a row cost one pass over the data
// source. Unlike reloadData() it leaves the shown cells in place, and the next layout moves them
// to their new frames.
void TableView::setNeedsReload() {
    needsReload_ = true;
    setNeedsLayout();
}

void TableView::setTableHeaderView(const Ref<View>& view) {
    if (tableHeader_ == view) return;
    if (tableHeader_) tableHeader_->removeFromSuperview();
    tableHeader_ = view;
    if (view) addSubview(view);
    setNeedsReload();
}

void TableView::setTableFooterView(const Ref<View>& view) {
    if (tableFooter_ == view) return;
    if (tableFooter_) tableFooter_->removeFromSuperview();
    tableFooter_ = view;
    if (view) addSubview(view);
    setNeedsReload();
}

// Updates the cells in sight only; showCell() gives the editing state to rows that appear later.
// The pending confirmation is cleared first so that applyEditing() takes its button away.
void TableView::setEditing(bool editing, bool animated) {
    if (editing_ == editing) return;
    editing_ = editing;
    confirming_.reset();
    for (auto& [path, cell] : visible_) applyEditing(*cell, path, animated);
}

// Brings one cell in line with the table's editing state. The order matters: the cell refuses a
// confirmation unless its style and editing flag are already set. A row that can't be deleted
// still enters editing, which hides its accessory, but gets no delete control.
void TableView::applyEditing(TableViewCell& cell, IndexPath path, bool animated) {
    const bool deletable = editing_ && dataSource_ && dataSource_->canEditRowAtIndexPath(*this, path);
    cell.setEditingStyle(deletable ? TableViewCell::EditingStyle::Delete : TableViewCell::EditingStyle::None);
    if (deletable && delegate_) cell.setDeleteConfirmationTitle(delegate_->titleForDeleteConfirmationButton(*this, path));
    cell.setEditing(editing_, animated);
    cell.setShowingDeleteConfirmation(confirming_ == path, animated);
}

void TableView::setDeleteConfirmationRow(std::optional<IndexPath> path, bool animated) {
    // A row that can't be edited counts as no row at all, so asking for one also takes away a
    // confirmation already showing.
    if (path && (!editing_ || !dataSource_ || !dataSource_->canEditRowAtIndexPath(*this, *path))) path.reset();
    if (path == confirming_) return;
    std::optional<IndexPath> old = confirming_;
    confirming_ = path;
    // Either row may be scrolled out of sight and have no cell. confirming_ still remembers the
    // new one, and showCell() puts its button up when the row appears.
    if (old)
        if (auto shown = visible_.find(*old); shown != visible_.end()) shown->second->setShowingDeleteConfirmation(false, animated);
    if (path)
        if (auto shown = visible_.find(*path); shown != visible_.end()) shown->second->setShowingDeleteConfirmation(true, animated);
}

std::optional<IndexPath> TableView::indexPathForCell(const TableViewCell& cell) const {
    for (const auto& [path, shown] : visible_)
        if (shown.get() == &cell) return path;
    return std::nullopt;
}

void TableView::deleteControlTapped(TableViewCell& cell) {
    std::optional<IndexPath> path = indexPathForCell(cell);
    if (!path) return;
    // A second tap on the same row's control takes the confirmation back.
    setDeleteConfirmationRow(confirming_ == path ? std::nullopt : path, true);
}

void TableView::deleteConfirmed(TableViewCell& cell) {
    std::optional<IndexPath> path = indexPathForCell(cell);
    if (!path) return;
    // The data source may drop the last outside reference to the table while it deletes the row;
    // this one keeps the table alive until the call returns.
    Ref<TableView> keep(this);
    setDeleteConfirmationRow(std::nullopt, false);
    commitDeletion(*path);
}

bool TableView::commitDeletion(IndexPath path) {
    // A section out of range has a row count of 0, so this test turns away bad sections as well as
    // bad rows.
    if (!editing_ || !dataSource_ || path.row < 0 || path.row >= numberOfRowsInSection(path.section)) return false;
    if (!dataSource_->canEditRowAtIndexPath(*this, path)) return false;
    Ref<TableView> keep(this);
    dataSource_->commitDeletionOfRowAtIndexPath(*this, path);
    return true;
}

void TableView::insertRowsAtIndexPaths(const std::vector<IndexPath>& paths, RowAnimation animation) {
    // Noted before the reload so that the next layout finds the paths. They are positions in the
    // list as it stands after the insertion.
    if (animation == RowAnimation::Fade) fadingIn_.insert(fadingIn_.end(), paths.begin(), paths.end());
    reloadData();
}

void TableView::deleteRowsAtIndexPaths(const std::vector<IndexPath>& paths, RowAnimation animation) {
    for (const IndexPath& p : paths) {
        if (selected_ == p) selected_.reset();
        auto shown = visible_.find(p);
        if (animation != RowAnimation::Fade || shown == visible_.end()) continue;
        // The cell leaves the table's rows but stays in its view until it has faded out; the table
        // holds it meanwhile (a timer of the table's own, so nothing outlives the table).
        Ref<TableViewCell> cell = shown->second;
        // Taken out before reloadData(), which would otherwise remove the cell from its superview
        // at once and put it in the reuse pool while it is still fading.
        visible_.erase(shown);
        ViewAnimation::begin();
        ViewAnimation::setDuration(kRowAnimationDuration);
        cell->setAlpha(0);
        ViewAnimation::commit();
        fadingOut_.push_back(cell);
        // Every fade uses the same delay, so the timers finish in the order the cells were added
        // and each one removes the front entry.
        RunLoop::main().performAfterDelay(kRowAnimationDuration, [this] {
            if (fadingOut_.empty()) return;
            fadingOut_.front()->removeFromSuperview();
            fadingOut_.erase(fadingOut_.begin());
        }, this);
    }
    reloadData();
}

// The fade timers hold a plain pointer to the table, so they must not fire once it is gone.
TableView::~TableView() { RunLoop::main().cancelPerforms(this); }

std::vector<std::string> TableView::sectionIndexTitles() {
    return dataSource_ ? dataSource_->sectionIndexTitles(*this) : std::vector<std::string>{};
}

// Retires every shown cell to the reuse pool and measures again immediately, so counts and content
// size are current on return; new cells come with the next layout. The selection is kept by
// position, while a pending confirmation is dropped.
void TableView::reloadData() {
    confirming_.reset();
    for (auto& [path, cell] : visible_) {
        cell->removeFromSuperview();
        reusable_[cell->reuseIdentifier()].push_back(cell);
    }
    visible_.clear();
    needsReload_ = true;
    ensureLayout();
    setNeedsLayout();
}

void TableView::ensureLayout() {
    if (!needsReload_) return;
    // Cleared before the data source is asked, so that a callback which queries the table, for
    // example through numberOfSections(), doesn't start the measuring over again.
    needsReload_ = false;
    sections_.clear();
    if (!dataSource_) {
        setContentSize({bounds().width(), 0});
        return;
    }
    // y runs down the content and each part begins where the last one ended. A plain table with
    // default sizes and one titled section of two rows puts the section header at 0, the rows at
    // 22 and 66, and ends at 110.
    double y = 0;
    if (tableHeader_) {
        tableHeader_->setFrame(Rect(0, 0, bounds().width(), tableHeader_->frame().height()));
        y = tableHeader_->frame().height();
    }
    int n = std::max(0, dataSource_->numberOfSections(*this));
    for (int s = 0; s < n; ++s) {
        SectionLayout sec;
        sec.header = dataSource_->titleForHeaderInSection(*this, s);
        sec.headerY = y;
        // The height is settled in three steps, the later winning: the title rule, the height of
        // the delegate's own view, then a height the delegate states outright, with negatives
        // raised to 0.
        sec.headerHeight = sec.header.empty() ? (style_ == Style::Grouped ? 10 : 0) : headerHeight_;
        if (delegate_) {
            sec.headerView = delegate_->viewForHeaderInSection(*this, s);
            if (sec.headerView) sec.headerHeight = sec.headerView->frame().height();
            if (auto h = delegate_->heightForHeaderInSection(*this, s)) sec.headerHeight = std::max(0.0, *h);
        }
        y += sec.headerHeight;
        int rows = std::max(0, dataSource_->numberOfRowsInSection(*this, s));
        for (int r = 0; r < rows; ++r) {
            double h = rowHeight_;
            if (delegate_)
                if (auto custom = delegate_->heightForRowAtIndexPath(*this, {s, r})) h = std::max(0.0, *custom);
            sec.rowY.push_back(y);
            sec.rowH.push_back(h);
            y += h;
        }
        sec.footerY = y;
        if (delegate_) {
            sec.footerView = delegate_->viewForFooterInSection(*this, s);
            if (sec.footerView) sec.footerHeight = sec.footerView->frame().height();
            if (auto h = delegate_->heightForFooterInSection(*this, s)) sec.footerHeight = std::max(0.0, *h);
        }
        y += sec.footerHeight;
        sections_.push_back(std::move(sec));
    }
    if (tableFooter_) {
        Rect f = tableFooter_->frame();
        // A footer keeps its own x and width and falls back to the table's width only if it has
        // none, whereas the table header is always stretched to the table.
        tableFooter_->setFrame(Rect(f.x(), y, f.width() > 0 ? f.width() : bounds().width(), f.height()));
        y += f.height();
    }
    setContentSize({bounds().width(), y});
}

int TableView::numberOfSections() {
    ensureLayout();
    return int(sections_.size());
}

int TableView::numberOfRowsInSection(int section) {
    ensureLayout();
    return section >= 0 && section < int(sections_.size()) ? int(sections_[size_t(section)].rowY.size()) : 0;
}

Rect TableView::rectForRowAtIndexPath(IndexPath p) {
    // Gives an empty rectangle for a row that doesn't exist. layoutSubviews() and
    // scrollToRowAtIndexPath() rely on that to spot such rows. The count also brings stale
    // measurements up to date before sections_ is read.
    if (p.row < 0 || p.row >= numberOfRowsInSection(p.section)) return {};
    const SectionLayout& s = sections_[size_t(p.section)];
    return Rect(0, s.rowY[size_t(p.row)], bounds().width(), s.rowH[size_t(p.row)]);
}

Rect TableView::rectForHeaderInSection(int section) {
    if (section < 0 || section >= numberOfSections()) return {};
    const SectionLayout& s = sections_[size_t(section)];
    return Rect(0, s.headerY, bounds().width(), s.headerHeight);
}

std::optional<IndexPath> TableView::indexPathForRowAtPoint(Point p) {
    ensureLayout();
    for (int s = 0; s < int(sections_.size()); ++s) {
        const SectionLayout& sec = sections_[size_t(s)];
        // The top edge belongs to a row and the bottom edge to the next: a row at 22 with height
        // 44 takes y from 22 up to but not including 66. Only y is looked at, and points on
        // headers or footers match no row.
        for (int r = 0; r < int(sec.rowY.size()); ++r)
            if (p.y >= sec.rowY[size_t(r)] && p.y < sec.rowY[size_t(r)] + sec.rowH[size_t(r)]) return IndexPath{s, r};
    }
    return std::nullopt;
}

TableViewCell* TableView::cellForRowAtIndexPath(IndexPath p) {
    // Pending layout runs first, so a row that has just come into sight already has its cell when
    // it is looked up.
    layoutIfNeeded();
    auto it = visible_.find(p);
    return it == visible_.end() ? nullptr : it->second.get();
}

std::vector<TableViewCell*> TableView::visibleCells() {
    layoutIfNeeded();
    std::vector<TableViewCell*> out;
    for (auto& [p, c] : visible_) out.push_back(c.get());
    return out;
}

std::vector<IndexPath> TableView::indexPathsForVisibleRows() {
    layoutIfNeeded();
    std::vector<IndexPath> out;
    for (auto& [p, c] : visible_) out.push_back(p);
    return out;
}

Ref<TableViewCell> TableView::dequeueReusableCell(const std::string& identifier) {
    auto it = reusable_.find(identifier);
    if (it == reusable_.end() || it->second.empty()) return nullptr;
    Ref<TableViewCell> c = it->second.back();
    // Taken out of the pool so the same cell can't be handed out for two rows.
    it->second.pop_back();
    c->prepareForReuse();
    return c;
}

void TableView::showCell(IndexPath p) {
    Ref<TableViewCell> cell = dataSource_->cellForRowAtIndexPath(*this, p);
    // Nothing is recorded in visible_ here, so each later layout with the row in sight asks the
    // data source for it again.
    if (!cell) {
        logLine("TableView: the data source gave no cell; the row stays empty");
        return;
    }
    cell->setFrame(rectForRowAtIndexPath(p));
    cell->setSeparatorColor(separatorColor_);
    // The table's own state is written over whatever the data source or an earlier use left on the
    // cell. This is how a row selected while out of sight shows its selection once it scrolls in.
    cell->setSelected(selected_ == p);
    cell->setHighlighted(pressed_ == p);
    applyEditing(*cell, p, false);
    // Called after the table's settings, so the delegate has the last word on how the cell looks.
    if (delegate_) delegate_->willDisplayCell(*this, *cell, p);
    // Placed at the back, so section headers and cells still fading out stay in front of it.
    insertSubview(cell.get(), 0);
    visible_[p] = cell;
}

void TableView::layoutSubviews() {
    ensureLayout();
    Rect visibleRect = bounds();
    // Cells that left the visible part go to the reuse pool; rows that came in get cells.
    for (auto it = visible_.begin(); it != visible_.end();) {
        Rect r = rectForRowAtIndexPath(it->first);
        // bounds() is in content coordinates here. With a visible part from 100 to 580, a row
        // ending at 100 or starting at 580 is already out. An empty rectangle also catches cells
        // whose rows no longer exist.
        if (r.isEmpty() || r.maxY() <= visibleRect.minY() || r.minY() >= visibleRect.maxY()) {
            it->second->removeFromSuperview();
            reusable_[it->second->reuseIdentifier()].push_back(it->second);
            it = visible_.erase(it);
        } else {
            it->second->setFrame(r);
            ++it;
        }
    }
    // Section headers and footers are taken out and added anew in each layout, which puts them in
    // front of the cells.
    for (auto& h : headers_) h->removeFromSuperview();
    headers_.clear();
    // Only the first layout after an insertion fades its rows in; rows scrolled in later just appear.
    std::vector<IndexPath> fading;
    fading.swap(fadingIn_);
    if (!dataSource_) return;
    for (int s = 0; s < int(sections_.size()); ++s) {
        const SectionLayout& sec = sections_[size_t(s)];
        for (int r = 0; r < int(sec.rowY.size()); ++r) {
            Rect rr = rectForRowAtIndexPath({s, r});
            if (rr.maxY() <= visibleRect.minY() || rr.minY() >= visibleRect.maxY()) continue;
            if (visible_.count({s, r})) continue;
            showCell({s, r});
            if (std::find(fading.begin(), fading.end(), IndexPath{s, r}) == fading.end()) continue;
            auto shown = visible_.find({s, r});
            // showCell() may have come away without a cell.
            if (shown == visible_.end()) continue;
            View* cell = shown->second.get();
            // The starting value is set outside the animation block, so only the change from 0 to
            // 1 is animated.
            cell->setAlpha(0);
            ViewAnimation::begin();
            ViewAnimation::setDuration(kRowAnimationDuration);
            cell->setAlpha(1);
            ViewAnimation::commit();
        }
        for (const Ref<View>& v : {sec.headerView, sec.footerView}) {
            if (!v) continue;
            double y = v == sec.headerView ? sec.headerY : sec.footerY;
            double h = v == sec.headerView ? sec.headerHeight : sec.footerHeight;
            v->setFrame(Rect(0, y, bounds().width(), h));
            addSubview(v);
            headers_.push_back(v);
        }
        if (!sec.header.empty() && !sec.headerView) {
            auto h = make<Label>(Rect(0, sec.headerY, bounds().width(), sec.headerHeight));
            h->setText(" " + sec.header);
            h->setFont(Font::boldSystem(style_ == Style::Grouped ? 17 : 18));
            h->setTextColor(style_ == Style::Grouped ? Color::rgb(0.3, 0.34, 0.42) : Color::white(1));
            h->setBackgroundColor(style_ == Style::Grouped ? Color::clear() : Color::rgb(0.55, 0.6, 0.67, 0.9));
            addSubview(h);
            headers_.push_back(h);
        }
    }
}

// Unmarks the old row, then marks the new one; an empty path just clears the selection. Scrolling
// comes before the cell lookup so that a row out of sight has a cell to mark by then.
void TableView::selectRowAtIndexPath(std::optional<IndexPath> path, bool, ScrollPosition position) {
    if (selected_)
        if (TableViewCell* c = cellForRowAtIndexPath(*selected_)) c->setSelected(false);
    selected_ = path;
    if (path) {
        if (position != ScrollPosition::None) scrollToRowAtIndexPath(*path, position, false);
        if (TableViewCell* c = cellForRowAtIndexPath(*path)) c->setSelected(true);
    }
}

void TableView::deselectRowAtIndexPath(IndexPath path, bool) {
    if (selected_ != path) return;
    if (TableViewCell* c = cellForRowAtIndexPath(path)) c->setSelected(false);
    selected_.reset();
}

void TableView::scrollToRowAtIndexPath(IndexPath path, ScrollPosition position, bool animated) {
    Rect r = rectForRowAtIndexPath(path);
    if (r.isEmpty()) return;
    double h = bounds().height();
    double y = contentOffset().y;
    switch (position) {
        case ScrollPosition::Top: y = r.minY(); break;
        case ScrollPosition::Middle: y = r.midY() - h / 2; break;
        case ScrollPosition::Bottom: y = r.maxY() - h; break;
        // Moves no further than needed. In a table 400 high at offset 100, a row from 520 to 564
        // gives 564 - 400 = 164, a row from 60 to 104 gives 60, and a row wholly in sight leaves
        // the offset at 100.
        case ScrollPosition::None:
            if (r.minY() < y) y = r.minY();
            else if (r.maxY() > y + h) y = r.maxY() - h;
            break;
    }
    setContentOffset({contentOffset().x, y}, animated);
    // Lays out now so that callers find cells at the new position.
    layoutIfNeeded();
}

void TableView::tapRow(IndexPath path) {
    if (!allowsSelection_ || (editing_ && !allowsSelectionDuringEditing_) || path.row < 0 || path.row >= numberOfRowsInSection(path.section)) return;
    // Any of the delegate calls below may release the table.
    Ref<TableView> keep(this);
    std::optional<IndexPath> target = path;
    if (delegate_) target = delegate_->willSelectRowAtIndexPath(*this, path);
    if (!target) return;
    std::optional<IndexPath> old = selected_;
    // Tapping the row already selected skips the deselection, but the delegate is still told of
    // the selection again.
    if (old && *old != *target) {
        deselectRowAtIndexPath(*old, false);
        if (delegate_) delegate_->didDeselectRowAtIndexPath(*this, *old);
    }
    selectRowAtIndexPath(target, false, ScrollPosition::None);
    if (delegate_) delegate_->didSelectRowAtIndexPath(*this, *target);
}

void TableView::touchesBegan(const ViewTouches& touches, const ViewTouchEvent& event) {
    // Only marks and highlights the row; selecting waits for touchesEnded(), since the touch may
    // yet turn into a drag.
    ScrollView::touchesBegan(touches, event);
    // While a row asks for its confirmation, a touch anywhere else only takes the confirm button away.
    dismissingConfirmation_ = confirming_.has_value();
    if (dismissingConfirmation_ || touches.empty() || !allowsSelection_ || (editing_ && !allowsSelectionDuringEditing_)) return;
    pressed_ = indexPathForRowAtPoint(touches.front()->locationInView(this));
    if (pressed_)
        if (TableViewCell* c = cellForRowAtIndexPath(*pressed_)) c->setHighlighted(true);
}

// A drag is not a tap, so the pressed row loses its highlight and is forgotten, and touchesEnded()
// then selects nothing. A pending confirmation goes away as well.
void TableView::didBeginDragging() {
    if (dismissingConfirmation_) {
        dismissingConfirmation_ = false;
        setDeleteConfirmationRow(std::nullopt, true);
    }
    if (pressed_)
        if (TableViewCell* c = cellForRowAtIndexPath(*pressed_)) c->setHighlighted(false);
    pressed_.reset();
}

void TableView::touchesEnded(const ViewTouches& touches, const ViewTouchEvent& event) {
    ScrollView::touchesEnded(touches, event);
    if (dismissingConfirmation_) {
        dismissingConfirmation_ = false;
        setDeleteConfirmationRow(std::nullopt, true);
        return;
    }
    if (!pressed_) return;
    IndexPath p = *pressed_;
    // Forgotten before the delegate hears of the tap: if it reloads the table, showCell() would
    // otherwise highlight the row's new cell as still pressed.
    pressed_.reset();
    if (TableViewCell* c = cellForRowAtIndexPath(p)) c->setHighlighted(false);
    tapRow(p);
}

void TableView::touchesCancelled(const ViewTouches& touches, const ViewTouchEvent& event) {
    ScrollView::touchesCancelled(touches, event);
    // Cleared first so that didBeginDragging() only drops the pressed row; a cancelled touch
    // leaves the confirm button showing.
    dismissingConfirmation_ = false;
    didBeginDragging();
}

}  // namespace gw
