/*
 * Lays out one 640×480 screen showing gui controls: text and standard buttons, a check box, a
 * number spinner, a list of generals linked to a vertical scroll bar, a paged command grid, a
 * pool, moving effects and a looping loading bar. GalleryList and bar_ point at each other: the
 * bar's scroll records set the list's first item, and the list's other notifications and its
 * Update push first back into the bar. Button events open message boxes, add a falling notice or
 * post quit, and every event's type and value is stored for Describe. OnUpdate advances the
 * effects and the loading counter. DrawBackground paints the panels, loading bar and status text,
 * and DrawForeground draws the effects and snow over the controls.
 */
#include "app/gallery_screen.h"

#include "app/realm_preview_screen.h"

#include <sstream>

#include "data/language.h"
#include "data/language_texts.h"
#include "graphics/canvas.h"
#include "graphics/image_library.h"
#include "gui/controls.h"
#include "gui/item_list.h"
#include "gui/message_box.h"
#include "gui/scroll_bar.h"
#include "gui/shared_parts.h"
#include "platform/gbk.h"
#include "platform/platform.h"
#include "shell/main_window.h"
#include "text/font_library.h"
#include "text/rich_text.h"

namespace velmora {

using graphics::Canvas;

namespace {

// This id is given to bar_ in Open and is how GalleryList recognises the bar's scroll records.
constexpr int kBarId = 50;

// The list of the gallery follows its scroll bar: the bar's records move the first shown item.
class GalleryList : public gui::ItemList {
  public:
    gui::ScrollBar* bar = nullptr;
    void OnNotify(EventType type, int value, intptr_t data) override {
        if (type == kEventScroll && value == kBarId) {
            // data carries the bar position, rounded down to a whole row of items and clamped to
            // the row holding the last item. With 13 items and 4 per row, data 15 gives 12, and
            // (13 - 1)/4*4 = 12 allows it. With no items, (-1)/rows*rows truncates to 0.
            first = static_cast<int>(data) / rows * rows;
            if (first > Count() - 1) first = (Count() - 1) / rows * rows;
            if (first < 0) first = 0;
            return;
        }
        gui::ItemList::OnNotify(type, value, data);
        // After the base list has handled its own notifications, such as the scroll buttons moving
        // first, the bar is set to match.
        if (bar) bar->SetPosition(first);
    }
    void Update() override {
        // The list writes its first item into the bar only while pressedPart is 0, so it does not
        // reset a bar the user is pressing.
        if (bar && bar->pressedPart == 0) bar->SetPosition(first);
    }
};

// Cells drawn keyed, so the round buttons keep their corners transparent.
class KeyedGrid : public gui::ItemGrid {
  public:
    void DrawCell(Canvas& canvas, int x, int y, int r, int b, gui::Cell* cell, int look) override {
        // Cells with no library or a negative image are left blank. Look 2 shifts the image one
        // pixel down-right, and look 3 darkens it by 8 after drawing. The last argument is true
        // only for look 1 on a record with more than one frame.
        if (!cell->library || cell->imageIndex < 0) return;
        cell->library->DrawKeyed(
            canvas, x + (look == 2), y + (look == 2), cell->imageIndex,
            look == 1 && cell->library->Record(cell->imageIndex)->Frames() > 1);
        if (look == 3) canvas.DarkenRect(x, y, r, b, 8);
    }
};

class KeyedPool : public gui::ItemPoolGrid {
  public:
    void DrawCell(Canvas& canvas, int x, int y, int r, int b, gui::Cell* cell, int look) override {
        if (!cell->library || cell->imageIndex < 0) return;
        // A nonzero code passes 1 to DrawKeyed and shades a strip below the cell. The look
        // argument is not used.
        cell->library->DrawKeyed(canvas, x, y, cell->imageIndex, cell->code ? 1 : 0);
        if (cell->code) canvas.ShadeRect(x - 2, y + 24, r + 2, b + 4, 0xFFFF, 15);
        (void)look;
    }
};

// A seal with the general's family name stands for a portrait.
void DrawSeal(Canvas& canvas, int l, int t, int r, int, gui::Item* item, int look) {
    if (!item) return;
    // The seal is 31 pixels wide, centred in the cell, and greyed for disabled items such as item
    // 5. It shows the first two bytes of the item text.
    const int x = l + (r - l - 31) / 2, y = t + 6;
    const graphics::Pixel red =
        item->enabled ? canvas.MakeColour(168, 32, 26) : canvas.MakeColour(110, 90, 80);
    canvas.FillRect(x, y, x + 30, y + 30, red);
    canvas.pen = canvas.MakeColour(250, 224, 130);
    canvas.FrameRect(x + 2, y + 2, x + 28, y + 28);
    const std::string name = item->text.substr(0, 2);
    text::DrawText(canvas, text::GetDefaultFonts().huge, x + 5 + (look == 2), y + 5 + (look == 2),
                   name.c_str(), canvas.MakeColour(250, 224, 130));
}

// The horizontal bar shows its position as a number beside it.
class ValueBar : public gui::ScrollBar {
  public:
    // ValueBar ignores all notifications. Since hbar_ is its own notify target, its records stop
    // here and DrawBackground reads its Position directly.
    void OnNotify(EventType, int, intptr_t) override {}
};

const char* const kGenerals[] = {"刘备", "关羽",   "张飞", "诸葛亮", "赵云", "马超", "黄忠",
                                 "曹操", "夏侯惇", "张辽", "孙权",   "周瑜", "吕布"};

void PanelTitle(Canvas& canvas, int x, int y, const char* key, const char* utf8) {
    const char* title = ScreenText(key, utf8);
    // A one-pixel shadow in colour 0 is drawn first, then the gold title over it.
    text::DrawText(canvas, text::GetDefaultFonts().large, x + 1, y + 1, title, 0);
    text::DrawText(canvas, text::GetDefaultFonts().large, x, y, title,
                   canvas.MakeColour(250, 224, 130));
}

}  // namespace

void GalleryScreen::Open(MainWindow* window) {
    Screen::Open(window);
    SetRect(0, 0, 640, 480);
    // The interface colours are set only when the window has a canvas. The shared libraries are
    // loaded before any control is created, so later calls such as SetCellBackground and
    // SetCellByName can find their images.
    if (window && window->GetCanvas()) window->GetCanvas()->SetInterfaceColours(239, 217, 192);
    gui::EnsureColourTables();
    graphics::ImageLibrary* pub = gui::SharedLibrary(gui::kPublicLibraryName);
    gui::SharedLibrary(gui::kAtomLibraryName);
    gui::SharedLibrary(gui::kMessageLibraryName);

    // Buttons: text, picture and standard ones.
    auto* ask = &Add<gui::Button>();
    ask->CreateText(
        this, 40, 78, 96, 22, kAsk, ScreenText("GALLERY_ASK", "询问军师"),
        ScreenText("GALLERY_ASK_TIP", "打开一个@RGB(160,0,0)确定/取消@RGB(0,0,0)消息框"));
    auto* inform = &Add<gui::Button>();
    inform->CreateText(this, 40, 104, 96, 22, kInform, ScreenText("GALLERY_INFORM", "发布告示"),
                       ScreenText("GALLERY_INFORM_TIP", "消息框三秒后自动关闭"));
    auto* notice = &Add<gui::Button>();
    notice->CreateText(this, 40, 130, 96, 22, kNotice, ScreenText("GALLERY_NOTICE", "传来战报"),
                       ScreenText("GALLERY_NOTICE_TIP", "战报从上方落下"));
    gui::CreateStandardButton(this, 40, 160, 2);
    gui::CreateStandardButton(this, 100, 160, 3);
    if (gui::Button* exit = gui::CreateStandardButton(this, 40, 200, 4)) {
        exit->SetTip(ScreenText("GALLERY_LEAVE", "离开画廊"));
    }
    // The second kind-4 button is created disabled.
    if (gui::Button* off = gui::CreateStandardButton(this, 100, 200, 4)) off->disabled = true;

    snowBox_ = &Add<gui::CheckBox>();
    snowBox_->Create(this, 40, 246, 0, 0, kSnowToggle, ScreenText("GALLERY_SNOW", "下雪"));
    // The check box writes into snow_ and the spinner into soldiers_, both of which
    // DrawForeground, DrawBackground and Describe read.
    snowBox_->bound = &snow_;
    spinner_ = &Add<gui::NumberSpinner>();
    spinner_->Create(this, 100, 270, 1, 9, 14);
    spinner_->BindVariable(&soldiers_);

    // The list of generals with its scroll buttons and bar.
    auto* list = &Add<GalleryList>();
    list_ = list;
    // The list gets 13 generals whose names pass through Gbk and DisplayName. Item 5 is disabled
    // and the first item is selected.
    list_->Create(this, 196, 78, 4, 3, 43, 43, false, 0);
    list_->SetCellBackground(gui::kMessageLibraryName, "IDG_TABLECROPSBK");
    auto* up = gui::CreateStandardButton(this, 396, 78, 7);
    auto* down = gui::CreateStandardButton(this, 396, 256, 8);
    list_->SetScrollButtons(nullptr, nullptr, up, down);
    for (int i = 0; i < 13; ++i) {
        list_->AddItem(nullptr, -1, i, 4, DisplayName(Gbk(kGenerals[i])).c_str());
    }
    list_->SetItemEnabled(5, false);
    list_->drawCallback = DrawSeal;
    list_->Select(0);
    bar_ = &Add<gui::ScrollBar>();
    bar_->Create(this, 1, 401, 104, 148, kBarId);
    bar_->SetRange(15, 12, 3);
    // Both links are needed: notifyTarget sends the bar's records to GalleryList::OnNotify, and
    // list->bar lets the list move the bar back.
    bar_->notifyTarget = list_;
    list->bar = bar_;

    hbar_ = &Add<ValueBar>();
    hbar_->Create(this, 0, 196, 290, 200, 51);
    hbar_->SetRange(200, 50, 10);
    hbar_->notifyTarget = hbar_;

    // A grid of command cells on two pages, and a pool with a selection.
    grid_ = &Add<KeyedGrid>();
    // The grid has pages keyed 1 and 2, and page 1 is the one shown first.
    grid_->Create(this, 452, 78, 3, 2, 22, 22);
    grid_->SetGap(8);
    grid_->AddPage(1, "arrows", 0);
    grid_->AddPage(2, "more", 0);
    grid_->SetCellByName(1, 0, 0, pub, "IDG_BTNLEFT", 1, 11);
    grid_->SetCellByName(1, 1, 0, pub, "IDG_BTNUP", 1, 12);
    grid_->SetCellByName(1, 2, 0, pub, "IDG_BTNRIGHT", 1, 13);
    grid_->SetCellByName(1, 1, 1, pub, "IDG_BTNDOWN", 1, 14);
    grid_->SetCellByName(1, 2, 1, pub, "IDG_BTNCLOSE", 3, 2);
    grid_->SetCellByName(2, 0, 0, pub, "IDG_BTNCLOSE", 3, 1);
    grid_->SetCellByName(2, 1, 0, pub, "IDG_BTNUP", 1, 21);
    grid_->SelectPage(1);

    pool_ = &Add<KeyedPool>();
    pool_->Create(this, 452, 150, 5, 1, 22, 22, false);
    // The pool holds five copies of the up-arrow image, with the third one selected.
    for (int i = 0; i < 5; ++i) pool_->AddToPool(pub, pub->IndexOf("IDG_BTNUP"), 0, i);
    pool_->SelectIndex(2);

    // Effects: eagles over the whole screen, notices falling on the right.
    effects_.Clear();
    effects_.eagleArea = {-40, -40, 680, 380};
    for (int i = 0; i < 3; ++i) gui::SpawnEagle(&effects_);
    effects_.noticeArea = {452, 190, 0, 470};
    weather_.StartFlakes();
    // The state is reset on every open: -2 means no message box has answered yet, and snow starts
    // on.
    answer_ = -2;
    lastGridValue_ = -1;
    lastEvent_ = "none";
    snow_ = 1;
}

void GalleryScreen::OnClose() {
    effects_.Clear();
}

void GalleryScreen::OnUpdate() {
    effects_.UpdateAll();
    // loading_ steps by 3 and wraps below 460, so the bar's input runs from 0 up to 459000 against
    // a total of 440000.
    loading_ = (loading_ + 3) % 460;
}

void GalleryScreen::DrawBackground(Canvas& canvas, int, int) {
    // Dark lacquer behind everything, the panels on parchment.
    for (int y = 0; y < 480; y += 4) {
        // The stripes are 4 pixels high, and their red falls from 70 at the top to 70 - 476/16 =
        // 41 at the bottom.
        canvas.FillRect(0, y, 639, y + 3, canvas.MakeColour(70 - y / 16, 20, 16));
    }
    gui::DrawDialogBackground(canvas, 20, 56, 180, 330, 0);
    gui::DrawDialogBackground(canvas, 180, 56, 436, 330, 0);
    gui::DrawDialogBackground(canvas, 436, 56, 620, 330, 0);
    gui::DrawTitleImage(canvas, 0, 640, gui::kMessageLibraryName, Gbk("IDG_TITEL_选择当前将领"));
    // Panel labels sit in dark bands so the gold reads well on the parchment.
    const graphics::Pixel band = canvas.MakeColour(96, 14, 12);
    canvas.FillRect(36, 66 - 10, 164, 66 + 6, band);
    PanelTitle(canvas, 42, 57, "GALLERY_BUTTONS", "按钮与选项");
    canvas.FillRect(196, 66 - 10, 420, 66 + 6, band);
    PanelTitle(canvas, 202, 57, "GALLERY_ROSTER", "将领名册");
    canvas.FillRect(452, 66 - 10, 604, 66 + 6, band);
    PanelTitle(canvas, 458, 57, "GALLERY_GRID", "命令格");

    // Dark plaques behind the text buttons and the check box, whose captions are light.
    canvas.FillRect(36, 76, 140, 154, band);
    canvas.FillRect(36, 242, 140, 264, band);
    const int font = text::GetDefaultFonts().large;
    text::DrawText(canvas, font, 40, 272, ScreenText("GALLERY_TROOPS", "兵力"),
                   canvas.MakeColour(60, 30, 20));
    canvas.FillRect(96, 268, 140, 288, canvas.MakeColour(60, 24, 18));
    // The loading bar as the map loader shows it, here in a loop.
    graphics::ImageLibrary* pub = gui::SharedLibrary(gui::kPublicLibraryName);
    const int bk = pub->IndexOf("IDG_LOADBARBK"), tile = pub->IndexOf("IDG_LOADBAR");
    // The background image is drawn at its hot-spot offset only when the record exists.
    if (const graphics::ImageRecord* r = pub->Record(bk)) {
        pub->Draw(canvas, 100 + r->hotX, 380 + r->hotY, bk, 0);
    }
    canvas.FillRect(100, 380, 539, 402, 0);
    canvas.DrawRaisedFrame(99, 379, 541, 404, 1);
    const int length = gui::LoadingBarLength(loading_ * 1000, 440000, 440);
    if (length > 0) {
        // The tile fill is clipped to the bar's current length, and the clip is pushed and popped
        // so later drawing is not limited by it.
        canvas.PushClip();
        canvas.SetClip(100, 380, 100 + length, 403);
        pub->FillClip(canvas, tile, 0);
        canvas.PopClip();
    }
    text::DrawText(canvas, text::GetDefaultFonts().huge, 100, 356,
                   ScreenText("GALLERY_LOADING", "正在载入资料..."),
                   canvas.MakeColour(245, 230, 0));
    std::ostringstream status;
    status << ScreenText("GALLERY_TROOPS", "兵力") << " " << soldiers_ << "  "
           << ScreenText("GALLERY_SCROLL", "滚动") << " " << hbar_->Position()
           << (English() ? "@r" : "  ")  // the longer English words on a second line
           << ScreenText("GALLERY_ANSWER", "答复") << " " << answer_;
    // English text drops 14 pixels higher to leave room for its second line.
    text::DrawText(canvas, font, 452, English() ? 286 : 300, status.str().c_str(),
                   canvas.MakeColour(60, 30, 20));
}

void GalleryScreen::DrawForeground(Canvas& canvas, int, int) {
    effects_.DrawAll(canvas);
    // Snow is drawn only while snow_ is nonzero.
    if (snow_) weather_.DrawFlakes(canvas, 1, 0);
}

void GalleryScreen::OnEvent(EventType type, int value, intptr_t data) {
    std::ostringstream e;
    e << type << ":" << value;
    // Every event is recorded as "type:value" before it is handled, so Describe also shows events
    // that are otherwise ignored.
    lastEvent_ = e.str();
    if (type == kEventButton) {
        switch (value) {
            case kAsk:
                answer_ = gui::MessageBoxF(
                    2, "%s@r%s", ScreenText("GALLERY_QUESTION", "曹操大军压境，是否出城迎战？"),
                    ScreenText("GALLERY_QUESTION_KEYS", "（按 Y 或 Enter 确定，N 或 Esc 取消）"));
                break;
            case kInform:
                answer_ = gui::MessageBoxF(
                    0, "%s", ScreenText("GALLERY_SAYING", "天下大势，分久必合，合久必分。"));
                break;
            case kNotice:
                gui::AddNotice(&effects_, ScreenText("GALLERY_REPORT", "张飞攻占了徐州"));
                break;
            case 3:
                // The quit is posted only when a platform is installed.
                if (platform::Installed()) platform::Get().PostQuit(0);
                break;
        }
    } else if (type == kEventGridCell) {
        lastGridValue_ = value;
    } else if (type == kEventCheckBox && value == kSnowToggle) {
        // The flakes restart only when snow_ is nonzero, and turning snow off just stops
        // DrawForeground from drawing them.
        if (snow_) weather_.StartFlakes();
    }
    (void)data;
}

void GalleryScreen::OnKeyPress(int key, int, uint32_t) {
    if (key == platform::kKeyEscape && platform::Installed()) platform::Get().PostQuit(0);
    // M: the World's map sprites and panels.
    if (key == 'M' && MainWindow::Get()) {
        MainWindow& window = *MainWindow::Get();
        // The window owns the new preview screen and keeps it alive. The gallery is set as its
        // parent before it becomes the current screen.
        RealmPreviewScreen& preview = window.Own(std::make_unique<RealmPreviewScreen>());
        preview.SetParent(this);
        window.SetCurrentScreen(&preview);
    }
}

std::string GalleryScreen::Describe() const {
    std::ostringstream out;
    // list_ is still null before Open, and Open sets it together with bar_, hbar_ and grid_. A
    // grid with no current page reports -1.
    if (!list_) return "gallery=closed";
    out << "list-first=" << list_->First() << " list-selected=" << list_->lastSelectIndex
        << " bar=" << bar_->Position() << " hbar=" << hbar_->Position()
        << " grid-page=" << (grid_->CurrentPage() ? grid_->CurrentPage()->key : -1)
        << " grid-value=" << lastGridValue_ << " soldiers=" << soldiers_ << " snow=" << snow_
        << " answer=" << answer_ << " event=" << lastEvent_ << " effects=" << effects_.Count();
    return out.str();
}

}  // namespace velmora
