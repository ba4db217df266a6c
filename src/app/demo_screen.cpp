/*
 * Draws and drives a demonstration screen with three captioned buttons, a modal dialog and a
 * modeless panel, all made of DemoButton widgets that call Notify with their kind and id when
 * released over themselves. DemoScreen::Open gives each button an id equal to its icon number, so
 * OnEvent compares values against the icon constants. It opens the dialog with DoModal(this,
 * false), opens the panel with DoModal(this, true) unless the panel is already active, or asks to
 * quit. The dialog's answer is kept in lastResult_. Typing the key word "velmora" flips
 * alternate_, which recolours the title band, and frame_ advances once per background draw to turn
 * the sun.
 */
#include "app/demo_screen.h"

#include "data/game_settings.h"
#include "data/language_texts.h"
#include "graphics/canvas.h"
#include "media/music_player.h"
#include "media/sound_manager.h"
#include "platform/gbk.h"
#include "platform/platform.h"
#include "shell/main_window.h"
#include "text/font_library.h"
#include "text/rich_text.h"

namespace velmora {

using graphics::Canvas;

namespace {

// Button pictures: small line drawings, since the demonstration needs no fonts.
enum Icon { kIconDialog = 1, kIconPanel = 2, kIconQuit = 3, kIconOk = 4, kIconCancel = 5 };

// The pen is set first because FrameRect and Line draw with canvas.pen, while HLine and VLine take
// the colour directly. Quit and cancel share one cross, and each stroke is drawn twice one pixel
// apart to thicken it. The tick is doubled one pixel lower. Icon 0 or any unknown value draws
// nothing.
void DrawIcon(Canvas& canvas, int icon, int cx, int cy, graphics::Pixel colour) {
    canvas.pen = colour;
    switch (icon) {
        case kIconDialog:
            canvas.FrameRect(cx - 10, cy - 7, cx + 10, cy + 7);
            canvas.HLine(cx - 10, cx + 10, cy - 4, colour);
            break;
        case kIconPanel:
            canvas.FrameRect(cx - 12, cy - 8, cx + 4, cy + 4);
            canvas.FrameRect(cx - 4, cy - 3, cx + 12, cy + 9);
            break;
        case kIconQuit:
        case kIconCancel:
            canvas.Line(cx - 7, cy - 7, cx + 7, cy + 7);
            canvas.Line(cx - 7, cy + 7, cx + 7, cy - 7);
            canvas.Line(cx - 6, cy - 7, cx + 8, cy + 7);
            canvas.Line(cx - 6, cy + 7, cx + 8, cy - 7);
            break;
        case kIconOk:
            canvas.Line(cx - 8, cy, cx - 3, cy + 6);
            canvas.Line(cx - 3, cy + 6, cx + 8, cy - 7);
            canvas.Line(cx - 8, cy + 1, cx - 3, cy + 7);
            canvas.Line(cx - 3, cy + 7, cx + 8, cy - 6);
            break;
        default:
            break;
    }
}

// The icon and caption are set before Create. A null caption leaves the caption empty, so Draw
// shows only the centred drawing, and the id becomes the value the button posts.
void MakeButton(Screen* owner, int x, int y, int w, int h, int id, int icon,
                const char* caption = nullptr) {
    auto* button = &owner->Add<DemoButton>();
    button->icon = icon;
    if (caption) button->caption = caption;
    button->Create(owner, x, y, w, h, kEventButton, id);
}

// A parchment panel with a lacquer border, shared by the dialogs.
void DrawPanel(Canvas& canvas, int width, int height, bool strong) {
    const auto& c = graphics::InterfaceColours();
    for (int y = 0; y < height; ++y) {
        // The shade falls linearly from 255 at the top toward 215 at the bottom. For example, with
        // height 200 and y 100 it is 255 - 4000/200 = 235, and that grey is then mixed at 25 with
        // the base colour.
        int shade = 255 - y * 40 / (height > 0 ? height : 1);
        canvas.HLine(0, width - 1, y,
                     canvas.MixColour(c.base, canvas.MakeColour(shade, shade, shade), 25));
    }
    graphics::Pixel lacquer = canvas.MakeColour(150, 28, 30);
    // Strong panels get four nested lacquer rings and others three, each inset one pixel. The gold
    // ring at inset 5 therefore leaves a gap of base colour at inset 4 or at insets 3 and 4.
    for (int i = 0; i < (strong ? 4 : 3); ++i) {
        canvas.pen = lacquer;
        canvas.FrameRect(i, i, width - 1 - i, height - 1 - i);
    }
    canvas.pen = canvas.MakeColour(222, 180, 90);
    canvas.FrameRect(5, 5, width - 6, height - 6);
}

}  // namespace

// ---------------------------------------------------------------- button

void DemoButton::Draw(Canvas& canvas, int mouseX, int mouseY) {
    const auto& c = graphics::InterfaceColours();
    // Hover follows the current mouse, and the pressed look needs both a press and hover, so
    // dragging off the button shows it raised again. The one-pixel offset makes the drawing sink
    // while it is held.
    bool hover = HitTest(mouseX, mouseY);
    bool down = pressed_ && hover;
    canvas.FillRect(left, top, right - 1, bottom - 1, hover ? c.sixFifths : c.base);
    if (down) {
        canvas.DrawInsetFrame(left, top, right - 1, bottom - 1, 2);
    } else {
        canvas.DrawRaisedFrame(left, top, right - 1, bottom - 1, 2);
    }
    int offset = down ? 1 : 0;
    graphics::Pixel ink = disabled ? c.grey : canvas.MakeColour(40, 24, 16);
    if (caption.empty()) {
        DrawIcon(canvas, icon, (left + right) / 2 + offset, (top + bottom) / 2 + offset, ink);
        return;
    }
    // A small icon at the left and the caption centred in the rest.
    DrawIcon(canvas, icon, left + 20 + offset, (top + bottom) / 2 + offset, ink);
    // The icon takes the left 36 pixels and the caption is centred in the width minus 40. For a
    // 160-wide button and a caption 80 wide, x = left + 36 + (160 - 40 - 80)/2 = left + 56.
    int font = text::GetDefaultFonts().large, w = 0, h = 0;
    text::MeasureText(font, &w, &h, caption.c_str());
    text::DrawText(canvas, font, left + 36 + (right - left - 40 - w) / 2 + offset,
                   (top + bottom - h) / 2 + offset, caption.c_str(), ink);
}

void DemoButton::OnLButtonDown(uint32_t, int, int) {
    // The press is recorded here and read by Draw and OnLButtonUp.
    pressed_ = true;
}

void DemoButton::OnLButtonUp(uint32_t, int x, int y) {
    // The button acts only when released over itself.
    bool inside = HitTest(x, y);
    // pressed_ is cleared before the inside test, so a release outside the button still ends the
    // pressed look without acting.
    pressed_ = false;
    if (!inside) return;
    media::SoundManager::Get().PlaySound("Btn.wav", 150, (left + right) / 2, (top + bottom) / 2, 3);
    // The button posts the kind and id it was given in Create.
    Notify(kind, id, 0);
}

// ---------------------------------------------------------------- modal dialog

void DemoDialog::Open(MainWindow* window) {
    // The base Open runs before SetRect and the buttons, so the buttons are added to an opened
    // dialog. They use ids 1 and 2.
    Dialog::Open(window);
    SetRect(170, 130, 300, 200);
    SetBlendIn(true);
    MakeButton(this, 40, 130, 90, 40, 1, kIconOk);
    MakeButton(this, 170, 130, 90, 40, 2, kIconCancel);
}

void DemoDialog::DrawBackground(Canvas& canvas, int, int) {
    DrawPanel(canvas, Width(), Height(), true);
    // A seal in the middle: a red square with gold strokes.
    graphics::Pixel red = canvas.MakeColour(178, 34, 34);
    graphics::Pixel gold = canvas.MakeColour(232, 192, 96);
    // The seal spans x 125 to 175, centred on x 150, with gold strokes and a circle of radius 18
    // around (150, 60).
    canvas.FillRect(125, 35, 175, 85, red);
    canvas.pen = gold;
    canvas.FrameRect(129, 39, 171, 81);
    canvas.HLine(136, 164, 52, gold);
    canvas.HLine(136, 164, 68, gold);
    canvas.VLine(45, 75, 150, gold);
    canvas.Circle(150, 60, 18);
}

void DemoDialog::OnEvent(EventType type, int value, intptr_t) {
    // Only type-1 events act. Value 1 ends with 1, and any other value ends with 2, including the
    // cancel button's id 2.
    if (type != 1) return;
    // The left button answers 1, the right one 2.
    EndModal(value == 1 ? 1 : 2);
}

void DemoDialog::OnKeyPress(int key, int, uint32_t) {
    // Escape ends with 0 and Return with 1, so the caller can tell a keyboard escape (0) from the
    // cancel button (2).
    if (key == platform::kKeyEscape) EndModal(0);
    if (key == platform::kKeyReturn) EndModal(1);
}

// ---------------------------------------------------------------- modeless panel

void DemoPanel::Open(MainWindow* window) {
    Dialog::Open(window);
    SetRect(20, 300, 170, 130);
    MakeButton(this, 55, 75, 60, 36, 3, kIconCancel);
}

void DemoPanel::DrawBackground(Canvas& canvas, int, int) {
    DrawPanel(canvas, Width(), Height(), false);
    const auto& c = graphics::InterfaceColours();
    // A little ink landscape: three peaks and a river.
    canvas.pen = canvas.MakeColour(50, 40, 35);
    canvas.SmoothLine(15, 60, 45, 20);
    canvas.SmoothLine(45, 20, 70, 55);
    canvas.SmoothLine(60, 45, 95, 15);
    canvas.SmoothLine(95, 15, 150, 60);
    canvas.pen = c.half;
    canvas.SmoothLine(15, 66, 150, 62);
}

void DemoPanel::OnEvent(EventType type, int, intptr_t) {
    // Any type-1 event, which here can only come from the single button with id 3, ends the panel
    // with 0.
    if (type == 1) EndModal(0);
}

// ---------------------------------------------------------------- screen

void DemoScreen::Open(MainWindow* window) {
    Screen::Open(window);
    SetRect(0, 0, 640, 480);
    // The id equals the icon value, which is what OnEvent switches on.
    MakeButton(this, 240, 190, 160, 44, kIconDialog, kIconDialog,
               ScreenText("DEMO_DIALOG", "打开对话框"));
    MakeButton(this, 240, 250, 160, 44, kIconPanel, kIconPanel,
               ScreenText("DEMO_PANEL", "浮动面板"));
    MakeButton(this, 240, 310, 160, 44, kIconQuit, kIconQuit, ScreenText("DEMO_QUIT", "退出"));
    // The 7 is the value OnEvent expects with kEventKeyWord when the word is typed.
    AddKeyWord("velmora", 7);
    StartFadeIn(2);
    // The menu playlist starts on open and OnClose stops the music.
    media::MusicPlayer::Get().SetPlaylist(GetGameSettings().menuPlaylist.c_str());
}

void DemoScreen::OnClose() {
    media::MusicPlayer::Get().Stop();
}

void DemoScreen::DrawBackground(Canvas& canvas, int, int) {
    // frame_ counts background draws, so the sun turns at the draw rate.
    ++frame_;
    const auto& c = graphics::InterfaceColours();
    graphics::Pixel top =
        alternate_ ? canvas.MakeColour(40, 60, 90) : canvas.MakeColour(120, 24, 28);
    for (int y = 0; y < Height(); ++y) {
        // percent runs from 0 to 99, and halving it caps the mix toward c.half at 49.
        int percent = y * 100 / Height();
        canvas.HLine(0, Width() - 1, y, canvas.MixColour(c.base, c.half, percent / 2));
    }
    canvas.FillRect(0, 0, Width() - 1, 56, top);
    const int huge = text::GetDefaultFonts().huge;
    text::DrawText(canvas, huge, 24, 18, ScreenText("DEMO_TITLE", "三国 Velmora"),
                   canvas.MakeColour(240, 210, 120));
    text::DrawText(canvas, text::GetDefaultFonts().tooltip, 24, 64,
                   ScreenText("DEMO_HINT", "演示画面：点按钮打开对话框，按 F9 截图，Esc 退出。"),
                   canvas.MakeColour(60, 40, 30));
    canvas.HLine(0, Width() - 1, 57, canvas.MakeColour(232, 192, 96));
    canvas.HLine(0, Width() - 1, 60, canvas.MakeColour(232, 192, 96));
    // Distant mountains in ink wash.
    graphics::Pixel ink = canvas.MakeColour(90, 80, 70);
    for (int x = 0; x < Width(); ++x) {
        // Each column's height is fixed by x and ranges from 31 to 93, rising from the bottom
        // edge. For example, x = 37 gives 40 + (259 % 53)/3 + 1*9 - 2*3 = 40 + 15 + 9 - 6 = 58.
        int h = 40 + ((x * 7) % 53) / 3 + ((x / 37) % 5) * 9 - ((x / 13) % 4) * 3;
        canvas.VLine(Height() - 1, Height() - h, x, ink);
    }
    // A slowly turning sun shows that frames are running.
    canvas.pen = canvas.MakeColour(232, 192, 96);
    canvas.Circle(560, 120, 24);
    // The hand's x moves out 0 to 19 over the first half-turn and back over the second, while its
    // y cycles every 40 frames. For example, angle 90 gives end point (570, 110), and angle 200
    // gives (578, 100).
    int angle = frame_ % 360;
    canvas.SmoothLine(560, 120, 560 + (angle < 180 ? angle / 9 : 20 - (angle - 180) / 9),
                      120 - 20 + (angle % 40));
}

void DemoScreen::OnEvent(EventType type, int value, intptr_t) {
    // The key word toggle returns before the type check, so it never reaches the button switch.
    if (type == kEventKeyWord && value == 7) {
        alternate_ = !alternate_;
        return;
    }
    if (type != 1) return;
    switch (value) {
        case kIconDialog:
            lastResult_ = dialog_.DoModal(this, false);
            break;
        case kIconPanel:
            // The panel is opened only when inactive, so repeated clicks do not open it again.
            // lastResult_ records only the modal dialog's answer.
            if (!panel_.Active()) panel_.DoModal(this, true);
            break;
        case kIconQuit:
            AskToQuit();
            break;
        default:
            break;
    }
}

void DemoScreen::OnKeyPress(int key, int, uint32_t) {
    if (key == platform::kKeyEscape || key == 'Q') AskToQuit();
}

void DemoScreen::AskToQuit() {
    // The screen closes only on a yes answer. Any other answer leaves it open.
    int answer =
        platform::Get().MessageBox(Gbk("Quit Velmora?"), Gbk("Velmora"),
                                   platform::BoxButtons::kYesNo, platform::BoxIcon::kQuestion);
    if (answer == platform::kAnswerYes) Close(0);
}

}  // namespace velmora
