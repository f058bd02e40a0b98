/*
 * Holds a list of slots, each a placeholder, a button wrapped in an entry, or null, and arranges
 * them row by row in a grid. Methods that change the slots or the header only edit the view tree
 * and ask for layout; layoutSubviews then works out how many rows and columns fit and places or
 * hides each slot. The order of mButtons is the order on screen, so a slot's index decides its
 * cell.
 */
#include "sdk/ui/widgets/GWButtonPanel.h"

#include <cmath>

namespace gw {

// The entry takes over the button's frame and the button moves to the entry's origin, so the panel
// can place the entry without touching the button. The button is enabled and shown again, which
// undoes an earlier disableButton. `button` must not be null.
Ref<GWButtonPanelEntry> GWButtonPanelEntry::entryWithButton(const Ref<Button>& button) {
    auto entry = make<GWButtonPanelEntry>();
    button->setEnabled(true);
    button->setHidden(false);
    Rect f = button->frame();
    entry->setFrame(f);
    entry->setBackgroundColor(Color::clear());
    button->setFrame(Rect(0, 0, f.width(), f.height()));
    entry->mButton = button;
    entry->addSubview(button);
    return entry;
}

void GWButtonPanelEntry::replaceDecoration(const Ref<Picture>& image) {
    if (mDecoration) mDecoration->removeFromSuperview();
    mDecoration.reset();
    if (!image) return;
    // The button's frame is in the entry's space, so the picture covers exactly the button. Being
    // added last, it lies above it.
    mDecoration = make<ImageView>(mButton->frame());
    mDecoration->setImage(image);
    mDecoration->setContentMode(ContentMode::Center);
    addSubview(mDecoration);
}

GWButtonPanel::GWButtonPanel(const Rect& frame, int maxButtonCount, Size buttonSize, Size buttonSpacing,
                             const Ref<Picture>& emptyImage)
    : View(frame), mMaxButtonCount(maxButtonCount), mButtonSize(buttonSize), mButtonSpacing(buttonSpacing),
      mEmptyButtonSlotImage(emptyImage) {
    setAutoresizingMask(FlexibleWidth | FlexibleHeight);
    setBackgroundColor(Color::clear());
    addPlaceholderButtons();
}

Ref<GWButtonPanel> GWButtonPanel::panelWithFrame(const Rect& frame, int maxButtonCount, Size buttonSize,
                                                 Size buttonSpacing, const Ref<Picture>& emptyImage) {
    return make<GWButtonPanel>(frame, maxButtonCount, buttonSize, buttonSpacing, emptyImage);
}

void GWButtonPanel::configureMaxButtonCount(int maxButtonCount, Size buttonSize, Size buttonSpacing,
                                            const Ref<Picture>& emptyImage) {
    mMaxButtonCount = maxButtonCount;
    mButtonSize = buttonSize;
    mButtonSpacing = buttonSpacing;
    mEmptyButtonSlotImage = emptyImage;
    // The slots are rebuilt because the old placeholders have the former size and picture. The new
    // values must be stored first, as addPlaceholderButtons reads them; buttons already set are
    // dropped too.
    removeAllButtons();
}

void GWButtonPanel::addPlaceholderButtons() {
    // Only missing slots are added, so a list already at or above the count is left alone. New
    // slots sit at the origin until the next layout.
    while (int(mButtons.size()) < mMaxButtonCount) {
        Ref<View> slot;
        if (mEmptyButtonSlotImage) {
            auto image = make<ImageView>(Rect(0, 0, mButtonSize.width, mButtonSize.height));
            image->setImage(mEmptyButtonSlotImage);
            image->setContentMode(ContentMode::Center);
            slot = image;
        } else {
            slot = make<View>(Rect(0, 0, mButtonSize.width, mButtonSize.height));
            slot->setBackgroundColor(Color::clear());
        }
        addSubview(slot);
        mButtons.push_back(slot);
    }
    setNeedsLayout();
}

void GWButtonPanel::setButton(const Ref<Button>& button, size_t position) {
    if (!button) return;
    // A position past the list grows it with empty slots: written past its end, the list would be
    // corrupted (out-of-bounds write).
    if (position >= mButtons.size()) mButtons.resize(position + 1);
    // Slots added by growing the list are null until filled, so the code that walks the list has
    // to allow for null.
    if (mButtons[position]) mButtons[position]->removeFromSuperview();
    auto entry = GWButtonPanelEntry::entryWithButton(button);
    addSubview(entry);
    mButtons[position] = entry;
    setNeedsLayout();
}

void GWButtonPanel::removeAllButtons() {
    for (const auto& slot : mButtons)
        if (slot) slot->removeFromSuperview();
    // The list comes back with mMaxButtonCount slots, even if setButton had grown it beyond that.
    mButtons.clear();
    addPlaceholderButtons();
}

void GWButtonPanel::setMaxButtons(int count) {
    mMaxButtonCount = count;
    addPlaceholderButtons();
}

void GWButtonPanel::disableButton(Button* button, const Ref<Picture>& image) {
    for (const auto& slot : mButtons) {
        auto* entry = dynamic_cast<GWButtonPanelEntry*>(slot.get());
        // Placeholders and null slots fail the cast and are skipped.
        if (!entry || entry->button() != button) continue;
        button->setEnabled(false);
        entry->replaceDecoration(image);
    }
}

void GWButtonPanel::setHeaderView(const Ref<View>& header) {
    if (mHeaderView) mHeaderView->removeFromSuperview();
    mHeaderView = header;
    if (header) addSubview(header);
    setNeedsLayout();
}

void GWButtonPanel::setFrame(const Rect& frame) {
    View::setFrame(frame);
    setNeedsLayout();
}

void GWButtonPanel::layoutSubviews() {
    // With neither a header nor slots there is nothing to place.
    if (!mHeaderView && mButtons.empty()) return;
    double w = bounds().width(), h = bounds().height();
    double h0 = 0;
    if (mHeaderView) {
        Rect f = mHeaderView->frame();
        mHeaderView->setFrame(Rect(std::round((w - f.width()) / 2), 0, f.width(), f.height()));
        h0 = f.height();
    }
    const double sw = mButtonSpacing.width, sh = mButtonSpacing.height, bw = mButtonSize.width, bh = mButtonSize.height;
    // n rows need n heights but only n - 1 spacings, so one spacing is added to the room before
    // dividing. With h 200, a header of 40, buttons 50 high and spacing 10, 170 / 60 gives 2 rows.
    int rows = int(std::floor((sh + h - h0) / (sh + bh)));
    int columns = fixedNumColumns ? fixedNumColumns : int(std::floor((sw + w) / (sw + bw)));
    // A panel too small for one button (or with a negative size or fixed column count) would give
    // negative rows, and no columns a division by zero below: at least no rows and one column.
    if (rows < 0) rows = 0;
    if (columns < 1) columns = 1;
    // Centres the full grid width, even if the last row is not full: three columns of 90 with
    // spacing 10 take 290, so in a width of 320 the grid starts at 15.
    double x0 = std::round((w - ((columns - 1) * sw + columns * bw)) / 2);
    // Centring uses the rows that fit, not the rows in use. In the example above, two rows take
    // 110 of the 160 below the header, so y0 is 40 + 25 = 65.
    double y0 = centeredVertically ? std::round(h0 + (h - h0 - ((rows - 1) * sh + rows * bh)) / 2) : 0;
    size_t capacity = size_t(rows) * size_t(columns);
    for (size_t i = 0; i < mButtons.size(); ++i) {
        View* slot = mButtons[i].get();
        if (!slot) continue;
        if (i >= capacity) {
            // The slot keeps its place in the list, and a later layout with more room shows it
            // again.
            slot->setHidden(true);
            continue;
        }
        // With 3 columns, slot 4 lands in row 1, column 1, both counted from 0.
        int row = int(i) / columns, column = int(i) % columns;
        double y = y0 + row * (bh + sh);
        // The size counts placeholders too, so a panel with four empty slots also has its first
        // row raised.
        if (withNavBar && mButtons.size() > 3 && row == 0) y -= 15;
        Rect f = slot->frame();
        // Only the origin comes from the grid. An entry keeps its button's own size, so one that
        // differs from mButtonSize is aligned to its cell's top left corner.
        slot->setFrame(Rect(x0 + column * (bw + sw), y, f.width(), f.height()));
        slot->setHidden(false);
    }
}

}  // namespace gw
