#pragma once
// A scrolling list of rows in sections. Cells come from a data source; taps on rows go to a
// delegate. Cells scrolled out of sight are kept for reuse by their reuse identifier.

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/TableViewEditControls.h"

namespace gw {

struct IndexPath {
    int section = 0, row = 0;
    friend bool operator==(const IndexPath&, const IndexPath&) = default;
    friend auto operator<=>(const IndexPath&, const IndexPath&) = default;
};

class TableViewCell : public View {
public:
    enum class Style { Default = 0, Value1 = 1, Value2 = 2, Subtitle = 3 };
    enum class SelectionStyle { None = 0, Blue = 1, Gray = 2 };
    enum class Accessory { None = 0, DisclosureIndicator = 1, DetailDisclosureButton = 2, Checkmark = 3 };
    enum class EditingStyle { None = 0, Delete = 1 };

    TableViewCell(Style style, std::string reuseIdentifier);

    const std::string& reuseIdentifier() const { return reuseId_; }
    // For cells made before their identifier is known (from a layout or by class name).
    void setReuseIdentifier(std::string identifier) { reuseId_ = std::move(identifier); }
    Style style() const { return style_; }
    // Subviews go into the content view, which leaves room for the accessory.
    View* contentView() const { return content_.get(); }
    Label* textLabel() const { return text_.get(); }
    // Null for the default style.
    Label* detailTextLabel() const { return detail_.get(); }
    ImageView* imageView() const { return image_.get(); }

    SelectionStyle selectionStyle() const { return selectionStyle_; }
    void setSelectionStyle(SelectionStyle s) { selectionStyle_ = s; }
    Accessory accessoryType() const { return accessory_; }
    void setAccessoryType(Accessory a) { accessory_ = a; setNeedsLayout(); }
    bool isSelected() const { return selected_; }
    virtual void setSelected(bool on, bool animated = false);
    bool isHighlighted() const { return highlighted_; }
    virtual void setHighlighted(bool on, bool animated = false);
    // Views behind the content, over the whole cell: the selected one is shown instead of the other
    // while the cell is selected or highlighted (and no selection gradient is drawn then). Retained.
    View* backgroundView() const { return background_.get(); }
    void setBackgroundView(const Ref<View>& view);
    View* selectedBackgroundView() const { return selectedBackground_.get(); }
    void setSelectedBackgroundView(const Ref<View>& view);
    // The line along the cell's bottom edge (set by the table); clear draws none.
    Color separatorColor() const { return separatorColor_; }
    void setSeparatorColor(Color c) { separatorColor_ = c; }
    // Called before the table hands the cell out again; the default clears selection and highlight.
    virtual void prepareForReuse();

    // Editing, as the table sets it on its rows. A row whose style is Delete shows the delete control
    // at its left and its content moves aside for it; the accessory is hidden while editing. Subclasses
    // that override this call it.
    bool isEditing() const { return editing_; }
    virtual void setEditing(bool editing, bool animated);
    EditingStyle editingStyle() const { return editingStyle_; }
    void setEditingStyle(EditingStyle style);
    // The confirm button at the row's right (the delete control stands upright meanwhile).
    bool showingDeleteConfirmation() const { return confirming_; }
    void setShowingDeleteConfirmation(bool shown, bool animated);
    void setDeleteConfirmationTitle(const std::string& title);
    TableViewDeleteControl* deleteControl() const { return deleteControl_.get(); }
    TableViewDeleteConfirmButton* deleteConfirmationButton() const { return confirmButton_.get(); }

    void layoutSubviews() override;
    void draw(GraphicsContext& context, const Rect& rect) override;
    std::string displayText() const override;
    std::string stateDescription() const override { return selected_ ? "selected" : ""; }

private:
    // Lays the row out again, over the rows' animation time when asked to.
    void relayout(bool animated);

    Style style_;
    std::string reuseId_;
    Ref<View> content_;
    Ref<Label> text_, detail_;
    Ref<ImageView> image_;
    Ref<View> background_, selectedBackground_;
    SelectionStyle selectionStyle_ = SelectionStyle::Blue;
    Accessory accessory_ = Accessory::None;
    Color separatorColor_ = Color::clear();
    bool selected_ = false, highlighted_ = false;
    bool editing_ = false, confirming_ = false;
    EditingStyle editingStyle_ = EditingStyle::None;
    Ref<TableViewDeleteControl> deleteControl_;
    Ref<TableViewDeleteConfirmButton> confirmButton_;
};

class TableView;

class TableViewDataSource {
public:
    virtual ~TableViewDataSource() = default;
    virtual int numberOfSections(TableView& table) { (void)table; return 1; }
    virtual int numberOfRowsInSection(TableView& table, int section) = 0;
    // Must answer a cell (reuse one through dequeueReusableCell()).
    virtual Ref<TableViewCell> cellForRowAtIndexPath(TableView& table, IndexPath path) = 0;
    // Empty: the section has no header (footer).
    virtual std::string titleForHeaderInSection(TableView& table, int section) { (void)table, (void)section; return {}; }
    virtual std::string titleForFooterInSection(TableView& table, int section) { (void)table, (void)section; return {}; }
    // Editing: whether the row may be deleted, and the deletion the player confirmed.
    virtual bool canEditRowAtIndexPath(TableView& table, IndexPath path) { (void)table, (void)path; return false; }
    virtual void commitDeletionOfRowAtIndexPath(TableView& table, IndexPath path) { (void)table, (void)path; }
    // The index along the table's side ("A" to "Z"); empty: none. The section a title leads to.
    virtual std::vector<std::string> sectionIndexTitles(TableView& table) { (void)table; return {}; }
    virtual int sectionForSectionIndexTitle(TableView& table, const std::string& title, int index) {
        (void)table, (void)title;
        return index;
    }
};

class TableViewDelegate {
public:
    virtual ~TableViewDelegate() = default;
    // Empty: the table's rowHeight.
    virtual std::optional<double> heightForRowAtIndexPath(TableView& table, IndexPath path) {
        (void)table, (void)path;
        return std::nullopt;
    }
    // The row to select instead, or empty to select none. The default selects the row tapped.
    virtual std::optional<IndexPath> willSelectRowAtIndexPath(TableView& table, IndexPath path) {
        (void)table;
        return path;
    }
    virtual void didSelectRowAtIndexPath(TableView& table, IndexPath path) { (void)table, (void)path; }
    virtual void didDeselectRowAtIndexPath(TableView& table, IndexPath path) { (void)table, (void)path; }
    // Told just before a cell goes on screen.
    virtual void willDisplayCell(TableView& table, TableViewCell& cell, IndexPath path) { (void)table, (void)cell, (void)path; }
    // A view of the section's own in place of its title (null: the title), and the heights of a
    // section's header and footer (empty: the table's own rule).
    virtual Ref<View> viewForHeaderInSection(TableView& table, int section) { (void)table, (void)section; return nullptr; }
    virtual std::optional<double> heightForHeaderInSection(TableView& table, int section) {
        (void)table, (void)section;
        return std::nullopt;
    }
    virtual Ref<View> viewForFooterInSection(TableView& table, int section) { (void)table, (void)section; return nullptr; }
    virtual std::optional<double> heightForFooterInSection(TableView& table, int section) {
        (void)table, (void)section;
        return std::nullopt;
    }
    // The title of a row's confirm button while the table is editing.
    virtual std::string titleForDeleteConfirmationButton(TableView& table, IndexPath path) {
        (void)table, (void)path;
        return "Delete";
    }
};

class TableView : public ScrollView {
public:
    enum class Style { Plain = 0, Grouped = 1 };
    enum class ScrollPosition { None = 0, Top = 1, Middle = 2, Bottom = 3 };
    // How inserted and deleted rows come and go: at once, or fading in and out.
    enum class RowAnimation { None = 0, Fade = 1 };
    static constexpr double kRowAnimationDuration = 0.3;

    explicit TableView(const Rect& frame = {}, Style style = Style::Plain);
    ~TableView() override;

    Style style() const { return style_; }
    // Not retained: their owner clears them before going away.
    TableViewDataSource* dataSource() const { return dataSource_; }
    void setDataSource(TableViewDataSource* d) { dataSource_ = d; setNeedsReload(); }
    TableViewDelegate* delegate() const { return delegate_; }
    void setDelegate(TableViewDelegate* d) { delegate_ = d; setNeedsReload(); }

    double rowHeight() const { return rowHeight_; }
    void setRowHeight(double h) { rowHeight_ = h; setNeedsReload(); }
    double sectionHeaderHeight() const { return headerHeight_; }
    void setSectionHeaderHeight(double h) { headerHeight_ = h; setNeedsReload(); }
    Color separatorColor() const { return separatorColor_; }
    void setSeparatorColor(Color c) { separatorColor_ = c; }
    bool allowsSelection() const { return allowsSelection_; }
    void setAllowsSelection(bool on) { allowsSelection_ = on; }

    // Views above the first section and below the last, at the table's width (retained; null: none).
    View* tableHeaderView() const { return tableHeader_.get(); }
    void setTableHeaderView(const Ref<View>& view);
    View* tableFooterView() const { return tableFooter_.get(); }
    void setTableFooterView(const Ref<View>& view);

    // Editing mode: each row the data source lets edit shows a delete control; a tap on it shows the
    // row's confirm button (a tap anywhere else in the table takes it away again), and a tap on that
    // commits the deletion. The visible rows enter and leave editing with the table (animated: over
    // kRowAnimationDuration), rows scrolled in later come already so. Rows are not selected while
    // editing unless allowsSelectionDuringEditing.
    bool isEditing() const { return editing_; }
    void setEditing(bool editing, bool animated);
    bool allowsSelectionDuringEditing() const { return allowsSelectionDuringEditing_; }
    void setAllowsSelectionDuringEditing(bool on) { allowsSelectionDuringEditing_ = on; }
    // The row whose confirm button shows, if any; showing one takes away another's.
    std::optional<IndexPath> deleteConfirmationRow() const { return confirming_; }
    void setDeleteConfirmationRow(std::optional<IndexPath> path, bool animated);
    // The player confirmed deleting the row: tells the data source when the row may be edited and the
    // table is editing. Answers whether it did. The row's confirm button does this.
    bool commitDeletion(IndexPath path);
    // The row a visible cell shows, or empty.
    std::optional<IndexPath> indexPathForCell(const TableViewCell& cell) const;
    // Row changes: the table asks its data source again and the other rows take their new places at
    // once. With Fade the inserted rows' cells fade in when they are laid out, and the deleted rows'
    // cells stay where they were, fading out over the rows now there, and then go.
    void insertRowsAtIndexPaths(const std::vector<IndexPath>& paths, RowAnimation animation = RowAnimation::None);
    void deleteRowsAtIndexPaths(const std::vector<IndexPath>& paths, RowAnimation animation = RowAnimation::None);
    // The side index the data source gives; empty when it gives none.
    std::vector<std::string> sectionIndexTitles();

    // Asks the data source again for everything; visible cells are made anew.
    void reloadData();
    int numberOfSections();
    int numberOfRowsInSection(int section);
    Rect rectForRowAtIndexPath(IndexPath path);
    Rect rectForHeaderInSection(int section);
    // The row under `point` (content coordinates), or empty.
    std::optional<IndexPath> indexPathForRowAtPoint(Point point);
    // The cell shown for `path`, or null when the row is not visible.
    TableViewCell* cellForRowAtIndexPath(IndexPath path);
    std::vector<TableViewCell*> visibleCells();
    std::vector<IndexPath> indexPathsForVisibleRows();
    // A cell kept for reuse under `identifier`, or null.
    Ref<TableViewCell> dequeueReusableCell(const std::string& identifier);

    std::optional<IndexPath> indexPathForSelectedRow() const { return selected_; }
    // Selects without asking or telling the delegate.
    void selectRowAtIndexPath(std::optional<IndexPath> path, bool animated, ScrollPosition position);
    void deselectRowAtIndexPath(IndexPath path, bool animated);
    void scrollToRowAtIndexPath(IndexPath path, ScrollPosition position, bool animated);
    // A tap on a row, as a finger makes it: asks willSelect, selects, tells didSelect.
    void tapRow(IndexPath path);

    void layoutSubviews() override;

    void touchesBegan(const ViewTouches& touches, const ViewTouchEvent& event) override;
    void touchesEnded(const ViewTouches& touches, const ViewTouchEvent& event) override;
    void touchesCancelled(const ViewTouches& touches, const ViewTouchEvent& event) override;

protected:
    void didBeginDragging() override;

private:
    struct SectionLayout {
        double headerY = 0, headerHeight = 0;
        double footerY = 0, footerHeight = 0;
        Ref<View> headerView, footerView;
        std::vector<double> rowY, rowH;
        std::string header;
    };
    void setNeedsReload();
    void ensureLayout();
    void showCell(IndexPath path);
    // Puts a shown cell in the editing state of its row.
    void applyEditing(TableViewCell& cell, IndexPath path, bool animated);
    // What the row controls of a cell do.
    void deleteControlTapped(TableViewCell& cell);
    void deleteConfirmed(TableViewCell& cell);
    friend class TableViewCell;

    Style style_;
    TableViewDataSource* dataSource_ = nullptr;  // not retained
    TableViewDelegate* delegate_ = nullptr;      // not retained
    double rowHeight_ = 44, headerHeight_ = 22;
    Color separatorColor_ = Color::white(0.88);
    bool allowsSelection_ = true;
    bool needsReload_ = true;
    bool editing_ = false;
    bool allowsSelectionDuringEditing_ = false;
    bool dismissingConfirmation_ = false;  // the touch under way only takes the confirm button away
    std::optional<IndexPath> confirming_;
    Ref<View> tableHeader_, tableFooter_;
    std::vector<SectionLayout> sections_;
    std::map<IndexPath, Ref<TableViewCell>> visible_;
    std::vector<IndexPath> fadingIn_;  // inserted rows whose cells fade in at the next layout
    std::vector<Ref<TableViewCell>> fadingOut_;  // deleted rows' cells, oldest first, until they have faded
    std::map<std::string, std::vector<Ref<TableViewCell>>> reusable_;
    std::vector<Ref<View>> headers_;
    std::optional<IndexPath> selected_;
    std::optional<IndexPath> pressed_;
};

}  // namespace gw
