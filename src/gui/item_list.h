// Lists and grids of pictures: the ItemList (a growable list shown a page at a time, with single
// or multiple selection and optional scroll buttons), the ItemGrid (keyed pages of fixed cells,
// each with its own action) and the ItemPoolGrid (a grid showing a pool of items with a selection).
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "gui/controls.h"

namespace velmora::gui {

struct Item {
    static constexpr int kTextBytes = 20;
    static constexpr int kHasCaption = 4;
    // How the picture is drawn (flags & 0xF00): opaque, with its colour key, or scaled down to a
    // half, a third or a quarter.
    static constexpr int kPictureOpaque = 0x100;
    static constexpr int kPictureKeyed = 0x200;
    static constexpr int kPictureHalf = 0x300;
    static constexpr int kPictureThird = 0x400;
    static constexpr int kPictureQuarter = 0x500;
    int32_t enabled = 1;
    ImageLibrary* library = nullptr;
    int32_t imageIndex = -1;
    int32_t flags = 0;
    int32_t reserved = 0;
    int32_t data = 0;
    int32_t selected = 0;
    std::string text;  // at most 20 bytes, cut at a character boundary
};

class ItemList : public Widget {
  public:
    // (canvas, left, top, right, bottom, item or null, look 0 normal 1 hover 2 pressed 3 disabled)
    using DrawCallback = void (*)(Canvas&, int, int, int, int, Item*, int);

    bool Create(Screen* owner, int x, int y, int columns, int rows, int imageWidth, int imageHeight,
                bool multiSelect, int orientation);
    using Widget::Create;
    void SetSpacing(int hGap, int vGap, int captionBand);
    bool SetCellBackground(const std::string& libraryFileName, const std::string& imageName);
    int AddItem(ImageLibrary* library, int imageIndex, int data, int flags, const char* text);
    void ClearItems();
    Item* GetItem(int index);
    // The item a click or double click of this list names: its events carry the item's index in
    // the list, never a pointer a refresh could leave dangling. Null when out of range.
    Item* EventItem(intptr_t data) {
        return data >= 0 && data < Count() ? GetItem(static_cast<int>(data)) : nullptr;
    }
    int FindItem(int data) const;
    bool SetItemEnabled(int index, bool enabled);
    bool Select(int index);
    void PageUp();
    void PageDown();
    void LineUp();
    void LineDown();
    void SetScrollButtons(Widget* pageUp, Widget* pageDown, Widget* lineUp, Widget* lineDown);
    // The item under a point of the owner screen, -1 for none.
    int ItemAt(int x, int y) const;
    int Count() const { return static_cast<int>(items_.size()); }
    int First() const { return first; }
    int PageSize() const { return pageSize; }
    int SelectedCount() const { return selectedCount; }

    void Draw(Canvas& canvas, int mouseX, int mouseY) override;
    void OnLButtonDown(uint32_t flags, int x, int y) override;
    void OnLButtonUp(uint32_t flags, int x, int y) override;
    void OnLButtonDblClk(uint32_t flags, int x, int y) override;
    void OnNotify(EventType type, int value, intptr_t data) override;

    virtual void DrawCellBackground(Canvas& canvas, int x, int y, int right, int bottom, int frame);
    virtual void DrawDisabledItem(Canvas& canvas, int l, int t, int r, int b, Item* item);
    virtual void DrawPressedItem(Canvas& canvas, int l, int t, int r, int b, Item* item);
    virtual void DrawHoverItem(Canvas& canvas, int l, int t, int r, int b, Item* item);
    virtual void DrawItem(Canvas& canvas, int l, int t, int r, int b, Item* item);

    int font = 0;
    int captionBand = 16;
    DrawCallback drawCallback = nullptr;
    ImageLibrary* background = nullptr;
    int backgroundImage = -1;
    int maxSelected = 0;
    int selectedCount = 0;
    int first = 0;
    int columns = 1, rows = 1;
    int cellWidth = 0, cellHeight = 0;
    int pageSize = 1;
    int hGap = 1, vGap = 1;
    int orientation = 0;
    bool multiSelect = false;
    bool pressed = false;
    Widget* scrollButtons[4] = {};
    int lastSelectIndex = -1;

  private:
    int ItemInCell(int column, int row) const;
    void UpdateScrollButtons();
    void Scroll(int delta, bool pageDown);
    std::vector<Item> items_;
};

struct Cell {
    static constexpr int kTextBytes = 100;
    int32_t enabled = 0;
    int32_t imageIndex = -1;
    int32_t action = -1;
    ImageLibrary* library = nullptr;
    int32_t value = 0;
    int32_t code = 0;
    intptr_t pointer = 0;
    std::string text;
};

struct Page {
    static constexpr int kNameBytes = 80;
    int32_t key = 0;
    int32_t value = 0;
    std::string name;
    Cell cells[10][10];  // [column][row]
};

class ItemGrid : public Widget {
  public:
    static constexpr int kMaxPages = 290;
    static constexpr int kMaxSide = 10;
    using DrawCallback = void (*)(Canvas&, int, int, int, int, Cell*, int);
    using ActionCallback = void (*)(int pageKey, int column, int row, Cell* cell);
    using EnableCallback = void (*)(int pageKey, int column, int row, int32_t* enabled);

    ItemGrid();
    ~ItemGrid() override;
    // A grid is placed by its columns, rows and cell size; the widget's own Create stays usable.
    bool Create(Screen* owner, int x, int y, int columns, int rows, int cellWidth, int cellHeight);
    using Widget::Create;
    void SetGap(int gap);
    bool AddPage(int key, const std::string& name, int value);
    bool SetCell(int pageKey, int column, int row, ImageLibrary* library, int imageIndex,
                 int action, int value);
    bool SetCellByName(int pageKey, int column, int row, ImageLibrary* library,
                       const std::string& imageName, int action, int value);
    bool SetCellText(int pageKey, int column, int row, int code, intptr_t pointer,
                     const std::string& text);
    Page* FindPage(int key);
    Page* CurrentPage() const { return current_; }
    int PageCount() const { return static_cast<int>(pages_.size()); }

    void Draw(Canvas& canvas, int mouseX, int mouseY) override;
    void OnLButtonDown(uint32_t flags, int x, int y) override;
    void OnLButtonUp(uint32_t flags, int x, int y) override;
    void OnLButtonDblClk(uint32_t flags, int x, int y) override;

    virtual void SelectPage(int key);
    virtual void OnCellDoubleClicked(Cell* cell);
    virtual void OnCellClicked(Cell* cell);
    virtual void DrawCell(Canvas& canvas, int x, int y, int right, int bottom, Cell* cell,
                          int look);

    int columns = 1, rows = 1;
    int cellWidth = 0, cellHeight = 0;
    int gap = 4;
    int pressedColumn = 0, pressedRow = 0;
    bool pressed = false;
    DrawCallback drawCallback = nullptr;
    ActionCallback actionCallback = nullptr;
    EnableCallback enableCallback = nullptr;

  protected:
    // The cell of the shown page at a column and row, null outside.
    Cell* CellAt(int column, int row) const;
    std::vector<std::unique_ptr<Page>> pages_;
    Page* current_ = nullptr;
};

class ItemPoolGrid : public ItemGrid {
  public:
    static constexpr int kMaxPool = 180;

    bool Create(Screen* owner, int x, int y, int columns, int rows, int cellWidth, int cellHeight,
                bool multiSelect);
    using ItemGrid::Create;
    // False when the pool is full.
    bool AddToPool(ImageLibrary* library, int imageIndex, int action, int value);
    void SelectIndex(int index);
    void Refresh();
    int PoolCount() const { return static_cast<int>(pool_.size()); }
    const Cell& PoolItem(int i) const { return pool_[i]; }

    void OnCellClicked(Cell* cell) override;
    void OnNotify(EventType type, int value, intptr_t data) override;
    void DrawCell(Canvas& canvas, int x, int y, int right, int bottom, Cell* cell,
                  int look) override;

    int pageSize = 1;
    int first = 0;
    bool multiSelect = false;

  private:
    std::vector<Cell> pool_;
};

}  // namespace velmora::gui
