/*
 * Implements three picture widgets that share one drawing and click pattern. Mouse-down only marks
 * a press, and mouse-up or double-click works out the cell, updates state and calls Notify.
 * ItemList keeps a growing vector of items and shows a window of pageSize items starting at first.
 * Its cells are filled column by column or row by row, and optional scroll buttons report back to
 * it through OnNotify. ItemGrid owns keyed pages of fixed 10×10 cells, shows the one current_
 * points at, and turns a click into an action chosen by the cell. ItemPoolGrid copies a window of
 * its pool into its single page and marks selected entries with the cell code.
 */
#include "gui/item_list.h"

#include <algorithm>

#include "data/english_format.h"
#include "data/language.h"
#include "graphics/canvas.h"
#include "graphics/image_library.h"
#include "gui/interface_sound.h"
#include "shell/screen.h"
#include "text/font_library.h"
#include "text/rich_text.h"

namespace velmora::gui {

namespace {

// The mode is an item's flags masked with 0xF00. Any mode outside 0x100 to 0x500, including 0,
// draws nothing, as do a null library and a negative index.
void DrawPicture(Canvas& canvas, ImageLibrary* library, int index, int x, int y, int mode) {
    if (!library || index < 0) return;
    switch (mode) {
        case 0x100:
            library->Draw(canvas, x, y, index, 0);
            break;
        case 0x200:
            library->DrawKeyed(canvas, x, y, index, 0);
            break;
        case 0x300:
        case 0x400:
        case 0x500:
            // The scale argument is derived from the mode: 0x300 gives (3)-1 = 2, 0x400 gives 3
            // and 0x500 gives 4, matching the half, third and quarter of the header's constants.
            library->DrawScaled(canvas, x, y, index, 0, (mode >> 8) - 1);
            break;
        default:
            break;
    }
}

}  // namespace

// ================================================================ ItemList

bool ItemList::Create(Screen* ownerScreen, int x, int y, int columnCount, int rowCount,
                      int imageWidth, int imageHeight, bool multi, int orient) {
    // Columns and rows are forced to at least one, so pageSize, the widget size and the divisions
    // in ItemAt never work with zero.
    columns = std::max(1, columnCount);
    rows = std::max(1, rowCount);
    // The picture starts 2 pixels inside the cell. The 20 extra rows under it hold the 16-row
    // caption band set below, plus 4.
    cellWidth = imageWidth + 4;
    cellHeight = imageHeight + 20;
    hGap = vGap = 1;
    captionBand = 16;
    // The page is the number of items visible at once. Select, Scroll and UpdateScrollButtons all
    // measure the window with it.
    pageSize = columns * rows;
    multiSelect = multi;
    // Any nonzero value becomes 1. With 0, item indexes run down each column (see ItemInCell);
    // with 1 they run along each row.
    orientation = orient ? 1 : 0;
    first = 0;
    font = text::GetDefaultFonts().large;
    // The size comes from cells of cellWidth plus a 1-pixel gap, minus the trailing gap. For
    // example, 3 columns of 60-wide images give 3×65−1 = 194 = 3×64 + 2.
    return Widget::Create(ownerScreen, x, y, columns * (imageWidth + 5) - 1,
                          rows * (imageHeight + 21) - 1, kEventListClick, 0);
}

// A changed caption band grows or shrinks each cell by the difference, so the picture area keeps
// its size. Going from 16 to 24 adds 8 rows to cellHeight. The widget's right and bottom are then
// recomputed from the new gaps, so this must follow Create, which sets left, top, columns and
// rows.
void ItemList::SetSpacing(int h, int v, int band) {
    cellHeight += band - captionBand;
    captionBand = band;
    hGap = h;
    vGap = v;
    right = left + columns * cellWidth + hGap * (columns - 1);
    bottom = top + rows * cellHeight + vGap * (rows - 1);
}

// When the library is not found, the image index becomes -1 and DrawCellBackground draws nothing.
// The result is false whenever no usable background image was found.
bool ItemList::SetCellBackground(const std::string& libraryFileName, const std::string& imageName) {
    background = graphics::FindLibrary(libraryFileName);
    backgroundImage = background ? background->IndexOf(imageName) : -1;
    return backgroundImage >= 0;
}

int ItemList::AddItem(ImageLibrary* library, int imageIndex, int data, int flags,
                      const char* text) {
    Item item;
    item.library = library;
    item.imageIndex = imageIndex;
    item.data = data;
    item.flags = flags;
    // The text is cut to kTextBytes by CutGbk; a null text leaves the caption empty.
    if (text) item.text = CutGbk(text, Item::kTextBytes);
    items_.push_back(std::move(item));
    // A new item can push the list past its page, so the down buttons may need enabling.
    UpdateScrollButtons();
    // The new item is last, so its index is Count()-1. Item pointers from GetItem can become
    // invalid here, because push_back may reallocate the vector.
    return Count() - 1;
}

// A cleared list also forgets its selection and its scroll place: a list filled again must
// accept selections and start at its first item.
void ItemList::ClearItems() {
    items_.clear();
    // Releases the vector's memory as well as its elements.
    items_.shrink_to_fit();
    selectedCount = 0;
    lastSelectIndex = -1;
    first = 0;
    UpdateScrollButtons();
}

// The pointer is into the item vector and stays valid only until the next AddItem or ClearItems.
Item* ItemList::GetItem(int index) {
    if (index < 0 || index >= Count()) return nullptr;
    return &items_[index];
}

// Linear search that returns the lowest index whose data matches, so with duplicate data values
// the later items are never found. Returns -1 when nothing matches.
int ItemList::FindItem(int data) const {
    for (int i = 0; i < Count(); ++i) {
        if (items_[i].data == data) return i;
    }
    return -1;
}

bool ItemList::SetItemEnabled(int index, bool enabled) {
    Item* item = GetItem(index);
    if (!item) return false;
    item->enabled = enabled ? 1 : 0;
    return true;
}

// lastSelectIndex records every request, even a refused or out-of-range one. Any out-of-range
// index, -1 included, clears every selection and returns false. A disabled item is refused and the
// selection stays as it was.
bool ItemList::Select(int index) {
    lastSelectIndex = index;
    if (index < 0 || index >= Count()) {
        for (Item& item : items_) item.selected = 0;
        selectedCount = 0;
        return false;
    }
    Item& item = items_[index];
    if (!item.enabled) return false;
    if (index < first || index >= first + pageSize) {
        // Scrolls so the item shows, aligned to a whole column (orientation 0) or row. Example:
        // rows 3, columns 4 (page 12), 20 items, index 14. first = 3×(14/3) = 12, then the clamp
        // gives min(12, 20−12) = 8, so items 8 to 19 show.
        first = orientation == 0 ? rows * (index / rows) : columns * (index / columns);
        // When the list is shorter than a page, Count()-pageSize is negative and the max pins
        // first at 0.
        first = std::max(0, std::min(first, Count() - pageSize));
        UpdateScrollButtons();
    }
    if (multiSelect) {
        // In multi-select a click toggles the item, and a selected item is deselected. A new
        // selection is refused once selectedCount reaches maxSelected; a maxSelected of 0 means no
        // limit.
        if (!item.selected && maxSelected > 0 && selectedCount >= maxSelected) return false;
        item.selected = !item.selected;
        selectedCount += item.selected ? 1 : -1;
    } else {
        // Single selection clears every item first, so exactly this one stays selected.
        for (Item& other : items_) other.selected = 0;
        item.selected = 1;
        selectedCount = 1;
    }
    return true;
}

void ItemList::Scroll(int delta, bool down) {
    first += delta;
    if (down && first >= Count()) first = Count() - pageSize - 1;
    // first never goes below zero, so paging up from the first page stays at 0.
    first = std::max(0, first);
    UpdateScrollButtons();
}

void ItemList::PageUp() {
    Scroll(-pageSize, false);
}
void ItemList::PageDown() {
    Scroll(pageSize, true);
}
void ItemList::LineUp() {
    // One line is a whole column of items (rows of them) when filling by column, or a whole row
    // (columns of them) otherwise.
    Scroll(orientation == 0 ? -rows : -columns, false);
}
void ItemList::LineDown() {
    Scroll(orientation == 0 ? rows : columns, true);
}

// Each non-null button becomes a kEventButton that notifies this list with id 5 to 8 (page up,
// page down, line up, line down), and OnNotify maps these ids back. The buttons start disabled
// until UpdateScrollButtons next runs, which happens on add, clear, scroll or a Select that moves
// the page. A null entry leaves its slot empty.
void ItemList::SetScrollButtons(Widget* pageUp, Widget* pageDown, Widget* lineUp,
                                Widget* lineDown) {
    Widget* given[4] = {pageUp, pageDown, lineUp, lineDown};
    for (int i = 0; i < 4; ++i) {
        scrollButtons[i] = given[i];
        if (!given[i]) continue;
        given[i]->kind = kEventButton;
        given[i]->id = 5 + i;
        given[i]->notifyTarget = this;
        given[i]->disabled = true;
    }
}

// The up buttons are off on the first page, and the down buttons when the page already reaches the
// last item. Example: 12 items, page 12, first 0 disables all four.
void ItemList::UpdateScrollButtons() {
    const bool atTop = first <= 0;
    const bool atEnd = first + pageSize >= Count();
    if (scrollButtons[0]) scrollButtons[0]->disabled = atTop;
    if (scrollButtons[2]) scrollButtons[2]->disabled = atTop;
    if (scrollButtons[1]) scrollButtons[1]->disabled = atEnd;
    if (scrollButtons[3]) scrollButtons[3]->disabled = atEnd;
}

// The result can be Count() or more for empty cells, so callers compare it with Count(). Example:
// orientation 0, rows 3, column 2 row 1 gives first + 1 + 6 = first + 7.
int ItemList::ItemInCell(int column, int row) const {
    return orientation == 0 ? first + row + column * rows : first + column + row * columns;
}

// The cell is found by dividing the offset by the cell pitch, so a point in the gap right after a
// cell counts as that cell. Points before the list, beyond its columns or rows, or on cells with
// no item give -1.
int ItemList::ItemAt(int x, int y) const {
    if (x < left || y < top) return -1;
    const int column = (x - left) / (cellWidth + hGap);
    const int row = (y - top) / (cellHeight + vGap);
    if (column >= columns || row >= rows) return -1;
    const int index = ItemInCell(column, row);
    return index < Count() ? index : -1;
}

void ItemList::Draw(Canvas& canvas, int mouseX, int mouseY) {
    // With orientation 0 the outer loop runs over columns, so cells are visited in item order.
    // Cells past the last item get the background's frame 2 and a null item for the callback.
    const int outer = orientation == 0 ? columns : rows;
    const int inner = orientation == 0 ? rows : columns;
    for (int o = 0; o < outer; ++o) {
        for (int i = 0; i < inner; ++i) {
            const int c = orientation == 0 ? o : i;
            const int r = orientation == 0 ? i : o;
            const int l = left + c * (cellWidth + hGap);
            const int t = top + r * (cellHeight + vGap);
            const int rr = l + cellWidth, b = t + cellHeight;
            const int index = ItemInCell(c, r);
            if (index >= Count()) {
                DrawItem(canvas, l, t, rr, b, nullptr);
                if (drawCallback) drawCallback(canvas, l, t, rr, b, nullptr, 0);
                continue;
            }
            Item* item = &items_[index];
            if (!item->enabled) {
                DrawDisabledItem(canvas, l, t, rr, b, item);
            } else if (mouseX > l && mouseX < rr && mouseY > t && mouseY < b) {
                // pressed belongs to the whole widget, set on mouse-down. The pressed look
                // therefore follows the mouse to whatever cell it is over while the button is
                // held. The hover, pressed and disabled variants call the draw callback
                // themselves, with looks 1, 2 and 3.
                if (pressed) {
                    DrawPressedItem(canvas, l, t, rr, b, item);
                } else {
                    DrawHoverItem(canvas, l, t, rr, b, item);
                }
            } else {
                DrawItem(canvas, l, t, rr, b, item);
                // The normal look reaches the callback as look 0, after the built-in drawing.
                if (drawCallback) drawCallback(canvas, l, t, rr, b, item, 0);
            }
        }
    }
}

// The frame picks the look: DrawItem passes 0 for an unselected caption, 1 for a selected one and
// 2 for an empty cell. The image's hot spot shifts it from the cell's top-left corner.
void ItemList::DrawCellBackground(Canvas& canvas, int x, int y, int, int, int frame) {
    if (!background || backgroundImage < 0) return;
    int hx = 0, hy = 0;
    background->GetHotSpot(backgroundImage, &hx, &hy);
    background->Draw(canvas, x + hx, y + hy, backgroundImage, frame);
}

// Only captioned items get a cell background; other items draw their picture alone. The picture is
// drawn last, over the background and the caption.
void ItemList::DrawItem(Canvas& canvas, int l, int t, int r, int b, Item* item) {
    if (!item) {
        DrawCellBackground(canvas, l, t, r, b, 2);
        return;
    }
    // The low four flag bits must equal kHasCaption exactly; any other value there skips both
    // caption and background.
    if ((item->flags & 0xF) == Item::kHasCaption) {
        int tw = 0, th = 0;
        int captionFont = font;
        std::string caption = item->text;
        text::MeasureText(captionFont, &tw, &th, caption.c_str());
        // English names are longer than the Chinese ones the cells were made for: one wider
        // than its cell takes the small letters, then keeps the initial of a given name, and at
        // last the family name alone ("Zhuge"), so that it never runs into the next cell.
        if (English() && tw > r - l - 2) {
            captionFont = text::kFontSlotS;
            text::MeasureText(captionFont, &tw, &th, caption.c_str());
            if (tw > r - l - 2) {
                caption = ShortName(caption);
                text::MeasureText(captionFont, &tw, &th, caption.c_str());
            }
            // The last step runs only if a space is left, and it keeps the text before the first
            // space.
            if (tw > r - l - 2 && caption.find(' ') != std::string::npos) {
                caption.resize(caption.find(' '));
                text::MeasureText(captionFont, &tw, &th, caption.c_str());
            }
        }
        // Centres the caption in the cell and in the bottom band. Example: a 64-wide cell and
        // 40-wide text give x = l + 11. A 16-row band and 12-row text give y = b − 16 + 1.
        const int x = l + (r - l - tw - 2) / 2;
        const int y = b - captionBand + (captionBand - th - 1) / 2;
        // A selected item gets background frame 1 and a copy of the text in colour 0 one pixel
        // down and right. The main text in colour 0xFFFF then lands over it; unselected items get
        // no such copy.
        if (item->selected) {
            DrawCellBackground(canvas, l, t, r, b, 1);
            text::DrawText(canvas, captionFont, x + 1, y + 1, caption.c_str(), 0);
        } else {
            DrawCellBackground(canvas, l, t, r, b, 0);
        }
        text::DrawText(canvas, captionFont, x, y, caption.c_str(), 0xFFFF);
    }
    DrawPicture(canvas, item->library, item->imageIndex, l + 2, t + 2, item->flags & 0xF00);
}

void ItemList::DrawHoverItem(Canvas& canvas, int l, int t, int r, int b, Item* item) {
    DrawItem(canvas, l, t, r, b, item);
    if (drawCallback) drawCallback(canvas, l, t, r, b, item, 1);
}

void ItemList::DrawPressedItem(Canvas& canvas, int l, int t, int r, int b, Item* item) {
    DrawItem(canvas, l, t, r, b, item);
    // The pressed look adds an inset frame one pixel inside the cell, over the normal drawing.
    canvas.DrawInsetFrame(l + 1, t + 1, r - 2, b - 2, 1);
    if (drawCallback) drawCallback(canvas, l, t, r, b, item, 2);
}

void ItemList::DrawDisabledItem(Canvas& canvas, int l, int t, int r, int b, Item* item) {
    DrawItem(canvas, l, t, r, b, item);
    // The disabled look darkens the inner area, leaving a 2-pixel margin, at level 8.
    canvas.DarkenRect(l + 2, t + 2, r - 3, b - 3, 8);
    if (drawCallback) drawCallback(canvas, l, t, r, b, item, 3);
}

// Only marks the press; the item is decided at release, where the coordinates are used.
void ItemList::OnLButtonDown(uint32_t, int, int) {
    pressed = true;
}

// A click counts only if the press began on this list and the release lands inside it on an item
// that Select accepts. A disabled item, or one over maxSelected, gives no event and no sound. The
// event kind is the one Create set (kEventListClick), and the data is the item index.
void ItemList::OnLButtonUp(uint32_t, int x, int y) {
    const bool was = pressed;
    pressed = false;
    if (!was || !HitTest(x, y)) return;
    const int index = ItemAt(x, y);
    if (index < 0 || !Select(index)) return;
    Notify(kind, id, index);
    PlayClick();
}

// Runs Select again and reports kEventDoubleClick with the item index, without the click sound.
void ItemList::OnLButtonDblClk(uint32_t, int x, int y) {
    if (!HitTest(x, y)) return;
    const int index = ItemAt(x, y);
    if (index < 0 || !Select(index)) return;
    Notify(kEventDoubleClick, id, index);
}

// Only the button ids given out by SetScrollButtons mean anything here; other events and values
// are ignored.
void ItemList::OnNotify(EventType type, int value, intptr_t) {
    if (type != kEventButton) return;
    switch (value) {
        case 5:
            PageUp();
            break;
        case 6:
            PageDown();
            break;
        case 7:
            LineUp();
            break;
        case 8:
            LineDown();
            break;
    }
}

// ================================================================ ItemGrid

ItemGrid::ItemGrid() = default;
// Pages are held by unique_ptr, so the default destructor frees them. Page pointers, current_
// among them, stay valid while pages_ grows.
ItemGrid::~ItemGrid() = default;

bool ItemGrid::Create(Screen* ownerScreen, int x, int y, int columnCount, int rowCount, int cw,
                      int ch) {
    // Both sides are limited to kMaxSide because every Page holds a fixed 10×10 cell array.
    columns = std::clamp(columnCount, 1, kMaxSide);
    rows = std::clamp(rowCount, 1, kMaxSide);
    cellWidth = cw;
    cellHeight = ch;
    // The 4-pixel gap matches the +4 in the size below; SetGap changes both the gap and the
    // widget's extent.
    gap = 4;
    // Example: 3 columns of 32-pixel cells give 3×36−4 = 104 = 96 + 2 gaps of 4.
    return Widget::Create(ownerScreen, x, y, columns * (cw + 4) - 4, rows * (ch + 4) - 4,
                          kEventGridCell, 0);
}

void ItemGrid::SetGap(int g) {
    gap = g;
    right = left + columns * cellWidth + gap * (columns - 1);
    bottom = top + rows * cellHeight + gap * (rows - 1);
}

// Fails at kMaxPages. Duplicate keys are accepted, but FindPage and SelectPage reach only the
// first page with a key. The name is cut to kNameBytes−1 bytes.
bool ItemGrid::AddPage(int key, const std::string& name, int value) {
    if (PageCount() >= kMaxPages) return false;
    auto page = std::make_unique<Page>();
    page->key = key;
    page->value = value;
    page->name = CutGbk(name, Page::kNameBytes - 1);
    pages_.push_back(std::move(page));
    return true;
}

Page* ItemGrid::FindPage(int key) {
    for (auto& page : pages_) {
        if (page->key == key) return page.get();
    }
    return nullptr;
}

bool ItemGrid::SetCell(int pageKey, int column, int row, ImageLibrary* library, int imageIndex,
                       int action, int value) {
    Page* page = FindPage(pageKey);
    // Bounds are checked against kMaxSide, not the grid's own columns and rows. Cells outside the
    // shown area can be set but are never drawn or hit.
    if (!page || column < 0 || column >= kMaxSide || row < 0 || row >= kMaxSide) return false;
    Cell& cell = page->cells[column][row];
    // Setting a picture enables the cell; SetCellText leaves enabled untouched.
    cell.enabled = 1;
    cell.library = library;
    cell.imageIndex = imageIndex;
    cell.action = action;
    cell.value = value;
    return true;
}

bool ItemGrid::SetCellByName(int pageKey, int column, int row, ImageLibrary* library,
                             const std::string& imageName, int action, int value) {
    // A null library gives image index -1, which DrawCell treats as no picture.
    return SetCell(pageKey, column, row, library, library ? library->IndexOf(imageName) : -1,
                   action, value);
}

bool ItemGrid::SetCellText(int pageKey, int column, int row, int code, intptr_t pointer,
                           const std::string& text) {
    Page* page = FindPage(pageKey);
    if (!page || column < 0 || column >= kMaxSide || row < 0 || row >= kMaxSide) return false;
    Cell& cell = page->cells[column][row];
    cell.code = code;
    cell.pointer = pointer;
    cell.text = CutGbk(text, Cell::kTextBytes - 1);
    return true;
}

// A negative key clears the shown page, after which Draw draws nothing and CellAt returns null. An
// unknown non-negative key leaves the current page as it is.
void ItemGrid::SelectPage(int key) {
    if (key < 0) {
        current_ = nullptr;
        return;
    }
    if (Page* page = FindPage(key)) current_ = page;
}

// Unlike SetCell, this limits the place to the grid's own columns and rows.
Cell* ItemGrid::CellAt(int column, int row) const {
    if (!current_ || column < 0 || row < 0 || column >= columns || row >= rows) return nullptr;
    return &current_->cells[column][row];
}

// Cell rectangles are worked out from the widget's top-left, and the mouse is moved into the same
// frame. Clipping keeps oversized pictures inside the widget.
void ItemGrid::Draw(Canvas& canvas, int mouseX, int mouseY) {
    if (!current_) return;
    canvas.PushClip();
    canvas.SetClip(left, top, right + 1, bottom + 1);
    const int mx = mouseX - left, my = mouseY - top;
    for (int i = 0; i < rows; ++i) {
        for (int j = 0; j < columns; ++j) {
            Cell* cell = &current_->cells[j][i];
            const int x = j * (cellWidth + gap), y = i * (cellHeight + gap);
            const int r = x + cellWidth, b = y + cellHeight;
            int look = 0;
            // Look 1 is hover and look 2 is pressed over the cell, with strict comparisons as in
            // ItemList.
            if (mx > x && mx < r && my > y && my < b) look = pressed ? 2 : 1;
            if (enableCallback) {
                // The callback writes straight into the cell's enabled field, so its answer also
                // governs later clicks. Disabled (look 3) overrides hover and pressed.
                enableCallback(current_->key, j, i, &cell->enabled);
                if (!cell->enabled) look = 3;
            }
            // A draw callback replaces DrawCell entirely, including any override in a derived
            // grid.
            if (drawCallback) {
                drawCallback(canvas, x, y, r, b, cell, look);
            } else {
                DrawCell(canvas, x, y, r, b, cell, look);
            }
        }
    }
    canvas.PopClip();
}

// Look 1 draws additively, 2 shifts the picture one pixel right and down, and 3 draws it darkened
// at level 8. Any other look draws it plainly.
void ItemGrid::DrawCell(Canvas& canvas, int x, int y, int right_, int bottom_, Cell* cell,
                        int look) {
    if (!cell->library || cell->imageIndex < 0) return;
    switch (look) {
        case 1:
            cell->library->DrawAdditive(canvas, x, y, cell->imageIndex, 0);
            break;
        case 2:
            cell->library->Draw(canvas, x + 1, y + 1, cell->imageIndex, 0);
            break;
        case 3:
            cell->library->Draw(canvas, x, y, cell->imageIndex, 0);
            canvas.DarkenRect(x, y, right_, bottom_, 8);
            break;
        default:
            cell->library->Draw(canvas, x, y, cell->imageIndex, 0);
            break;
    }
}

// Records the pressed cell by plain division, without bounds checks; OnLButtonUp compares it with
// the release cell.
void ItemGrid::OnLButtonDown(uint32_t, int x, int y) {
    pressed = true;
    pressedColumn = (x - left) / (cellWidth + gap);
    pressedRow = (y - top) / (cellHeight + gap);
}

void ItemGrid::OnLButtonUp(uint32_t, int x, int y) {
    pressed = false;
    if (!HitTest(x, y)) return;
    const int column = (x - left) / (cellWidth + gap);
    const int row = (y - top) / (cellHeight + gap);
    // Press and release must fall on the same cell, so sliding off a cell before release cancels
    // the click.
    if (column != pressedColumn || row != pressedRow) return;
    Cell* cell = CellAt(column, row);
    if (!cell || !cell->enabled) return;
    // Only cells with a picture index make the click sound; the action runs either way.
    if (cell->imageIndex >= 0) PlayClick();
    OnCellClicked(cell);
}

// The cell under the pointer must exist and be enabled. The cell passed on, however, is the one
// recorded at the last press.
void ItemGrid::OnLButtonDblClk(uint32_t, int x, int y) {
    if (!HitTest(x, y)) return;
    Cell* under = CellAt((x - left) / (cellWidth + gap), (y - top) / (cellHeight + gap));
    if (!under || !under->enabled) return;
    if (Cell* cell = CellAt(pressedColumn, pressedRow)) OnCellDoubleClicked(cell);
}

// Grid events name the pressed cell by its place on the page (row by row), not by a pointer.
void ItemGrid::OnCellDoubleClicked(Cell*) {
    // Example: with 4 columns, row 2 column 1 gives 2×4 + 1 = 9.
    Notify(kEventDoubleClick, id, pressedRow * columns + pressedColumn);
}

// Action 1 sends kEventGridCell with the cell's value and place. Action 2 calls the action
// callback with the page key, or -1 without a page, and action 3 shows the page whose key is the
// cell's value. Actions 4 and 5 do nothing. Any other non-negative action is sent as the event
// type itself, while negative ones, -1 being the Cell default, send nothing.
void ItemGrid::OnCellClicked(Cell* cell) {
    switch (cell->action) {
        case 1:
            Notify(kEventGridCell, cell->value, pressedRow * columns + pressedColumn);
            break;
        case 2:
            if (actionCallback)
                actionCallback(current_ ? current_->key : -1, pressedColumn, pressedRow, cell);
            break;
        case 3:
            SelectPage(cell->value);
            break;
        case 4:
        case 5:
            break;
        default:
            if (cell->action >= 0) {
                Notify(static_cast<EventType>(cell->action), cell->value,
                       pressedRow * columns + pressedColumn);
            }
            break;
    }
}

// ================================================================ ItemPoolGrid

bool ItemPoolGrid::Create(Screen* ownerScreen, int x, int y, int columnCount, int rowCount, int cw,
                          int ch, bool multi) {
    // ItemGrid::Create's result is not checked; this returns true.
    ItemGrid::Create(ownerScreen, x, y, columnCount, rowCount, cw, ch);
    // This grid's own page size and scroll position govern the pool window, apart from the base
    // grid's fields.
    pageSize = columns * rows;
    multiSelect = multi;
    first = 0;
    // One page with key 1 holds the visible window; selecting it gives Refresh a page to write
    // into.
    AddPage(1, "Default", 100);
    SelectPage(1);
    return true;
}

// Each entry records its pool index in pointer, so a click on its copy in the page can be mapped
// back to the pool. Fails at kMaxPool.
bool ItemPoolGrid::AddToPool(ImageLibrary* library, int imageIndex, int action, int value) {
    if (PoolCount() >= kMaxPool) return false;
    Cell cell;
    cell.enabled = 1;
    cell.library = library;
    cell.imageIndex = imageIndex;
    cell.action = action;
    cell.value = value;
    cell.pointer = PoolCount();
    pool_.push_back(cell);
    Refresh();
    return true;
}

// Copies the window row by row: visible slot i gets pool entry first+i at column i%columns, row
// i/columns. With 4 columns, slot 5 lands at column 1, row 1. Slots past the pool's end are reset
// to a default Cell, which is disabled with action -1. Because these are copies, changes to page
// cells are lost here unless written back to the pool.
void ItemPoolGrid::Refresh() {
    if (!current_) return;
    for (int i = 0; i < pageSize; ++i) {
        Cell& cell = current_->cells[i % columns][i / columns];
        if (first + i < PoolCount()) {
            cell = pool_[first + i];
        } else {
            cell = Cell();
        }
    }
}

void ItemPoolGrid::OnCellClicked(Cell* cell) {
    // Cells with an action use the base grid's dispatch; only action 0 means a selection toggle.
    if (cell->action != 0) return ItemGrid::OnCellClicked(cell);
    // Single selection clears every code in the pool and on the page before toggling. The toggle
    // then always sets the code to 1, so a click selects and never deselects.
    if (!multiSelect) {
        for (Cell& item : pool_) item.code = 0;
        if (current_) {
            for (auto& column : current_->cells) {
                for (Cell& c : column) c.code = 0;
            }
        }
    }
    cell->code = !cell->code;
    // Writes the new code back to the pool entry, so the next Refresh keeps it.
    if (cell->pointer >= 0 && cell->pointer < PoolCount()) pool_[cell->pointer].code = cell->code;
    // The pool's events name the item by its place in the pool.
    Notify(kind, id, cell->pointer);
}

// Moves the window to the page holding the index, then toggles the pool entry itself and refreshes
// so the page shows it. Example: page 12, index 30 gives first = 24. Any out-of-range index clears
// every selection instead.
void ItemPoolGrid::SelectIndex(int index) {
    if (index >= 0 && index < PoolCount()) {
        first = pageSize * (index / pageSize);
        OnCellClicked(&pool_[index]);
        Refresh();
        return;
    }
    for (Cell& item : pool_) item.code = 0;
    Refresh();
}

// Id 5 steps a page back and id 6 a page forward, and first is floored at 0. Other button ids just
// refresh the page.
void ItemPoolGrid::OnNotify(EventType type, int value, intptr_t) {
    if (type != kEventButton) return;
    if (value == 5) first -= pageSize;
    if (value == 6) {
        first += pageSize;
        if (first >= PoolCount()) first = PoolCount() - pageSize - 1;
    }
    first = std::max(0, first);
    Refresh();
}

void ItemPoolGrid::DrawCell(Canvas& canvas, int x, int y, int r, int b, Cell* cell, int look) {
    ItemGrid::DrawCell(canvas, x, y, r, b, cell, look);
    // Selected entries are shaded at level 15 over the normal picture.
    if (cell->code) canvas.ShadeRect(x, y, r, b, 0xFFFF, 15);
}

}  // namespace velmora::gui
