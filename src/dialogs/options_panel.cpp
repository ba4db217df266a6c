/*
 * Runs the options panel and also holds the helpers it needs for the language switch and for
 * leaving the game. LevelBar is a clickable, draggable bar of segments that notifies its owner
 * whenever its position changes. OptionsPanel builds its buttons, checkboxes and bars on Open,
 * slides down from the top in OnUpdate, and on Close slides back up before EndModal returns the
 * result. Leaving the game skips the slide and ends at once. OpenOptions runs the panel modally
 * and returns one of the kOptions results.
 */
#include "dialogs/options_panel.h"

#include <algorithm>

#include "data/language.h"
#include "data/language_texts.h"
#include "data/paths.h"
#include "dialogs/ask.h"
#include "graphics/canvas.h"
#include "graphics/colour_table.h"
#include "graphics/image_library.h"
#include "gui/controls.h"
#include "gui/message_box.h"
#include "gui/shared_parts.h"
#include "media/music_player.h"
#include "media/sound_manager.h"
#include "platform/gbk.h"
#include "platform/platform.h"
#include "shell/main_window.h"
#include "simulation/world_ui.h"
#include "text/font_library.h"
#include "text/rich_text.h"
#include "world/world.h"

namespace velmora::dialogs {

namespace {

constexpr char kOptionLibrary[] = "SgOption.GLB";
constexpr int kControlX = 44;
enum Ids {
    kSaveButton = 1101,
    kLoadButton,
    kSingleKey,
    kSound,
    kVolume,
    kMusic,
    kSpare,
    kSpeed,
    kLeave,
    kAmbitious,
};

}  // namespace

// ---------------------------------------------------------------- level bar

bool LevelBar::Create(Screen* ownerScreen, int x, int y, int positions, int idValue, int start) {
    // At least one position, and the start is clamped into range, so a start of 5 on a
    // five-position bar becomes 4.
    positions_ = std::max(1, positions);
    position_ = std::clamp(start, 0, positions_ - 1);
    return Widget::Create(ownerScreen, x, y, positions_ * kSegmentWidth, kHeight, kEventButton,
                          idValue);
}

int LevelBar::PositionAt(int x) const {
    // A click left of the bar clamps to 0, and a click past its end clamps to the last position.
    return std::clamp((x - left) / kSegmentWidth, 0, positions_ - 1);
}

void LevelBar::SetPosition(int position) {
    // Notifies the owner only when the position really changes, so dragging over one segment sends
    // one event.
    position = std::clamp(position, 0, positions_ - 1);
    if (position == position_) return;
    position_ = position;
    Notify(kind, id, position_);
}

void LevelBar::OnLButtonDown(uint32_t, int x, int) {
    dragging_ = true;
    SetPosition(PositionAt(x));
}

void LevelBar::OnLButtonUp(uint32_t, int x, int) {
    if (dragging_) SetPosition(PositionAt(x));
    dragging_ = false;
}

void LevelBar::Update() {
    Widget::Update();
    // While dragging, the cursor is read every update and moved into the owner's coordinates, so
    // the bar follows the mouse even outside its own rectangle.
    if (!dragging_ || !owner) return;
    int x = 0, y = 0;
    platform::Get().GetCursorPos(&x, &y);
    SetPosition(PositionAt(x - owner->X()));
}

void LevelBar::Draw(graphics::Canvas& canvas, int, int) {
    const graphics::Pixel lit = canvas.MakeColour(214, 160, 40);
    const graphics::Pixel dark = canvas.MakeColour(70, 50, 30);
    for (int i = 0; i < positions_; ++i) {
        const int l = left + i * kSegmentWidth;
        // Segments grow taller toward the right, like a volume scale.
        const int h = 5 + (kHeight - 5) * (i + 1) / positions_;
        canvas.FillRect(l + 1, bottom - h, l + kSegmentWidth - 3, bottom - 1,
                        i <= position_ ? lit : dark);
    }
}

// ---------------------------------------------------------------- panel

void OptionsPanel::Open(MainWindow* window) {
    Dialog::Open(window);
    SetRect(kLeft, kStartY, kWidth, kHeight);
    closing_ = false;
    closeResult_ = 0;
    auto* save = &Add<gui::Button>();
    save->CreateText(this, kControlX, 50, 0, 0, kSaveButton, ScreenText("OPTIONS_SAVE", "存储进度"),
                     "");
    auto* load = &Add<gui::Button>();
    load->CreateText(this, kControlX, 76, 0, 0, kLoadButton, ScreenText("OPTIONS_LOAD", "调入进度"),
                     "");
    // Both buttons are disabled together when saving is not allowed.
    save->disabled = load->disabled = !allowSaving_;
    media::SoundManager& sounds = media::SoundManager::Get();
    auto* singleKey = &Add<gui::CheckBox>();
    singleKey->Create(this, kControlX, 102, 0, 0, kSingleKey,
                      ScreenText("OPTIONS_ONE_BUTTON", "单键风格"));
    // Each checkbox is bound to its flag.
    singleKey->bound = &Options().useLBtn;
    auto* sound = &Add<gui::CheckBox>();
    sound->Create(this, kControlX, 128, 0, 0, kSound, ScreenText("OPTIONS_SOUND", "音效"));
    sound->bound = &sounds.soundOn;
    volume_ = &Add<LevelBar>();
    // Volume maps to position as (volume - 10) / 100, the inverse of OnEvent's position * 100 +
    // 100. For example, position 3 stores 400, and (400 - 10) / 100 gives back 3.
    volume_->Create(this, 30, 154, 10, kVolume, (sounds.volume - 10) / 100);
    auto* music = &Add<gui::CheckBox>();
    music->Create(this, kControlX, 180, 0, 0, kMusic, ScreenText("OPTIONS_MUSIC", "CD音乐"));
    music->bound = &media::MusicPlayer::Get().musicOn;
    (new LevelBar())->Create(this, 30, 206, 10, kSpare, 5);
    speed_ = &Add<LevelBar>();
    // Speed is stored reversed: speed 5 is position 0, and speed 1 is position 4.
    speed_->Create(this, 92, 232, 5, kSpeed, 5 - Options().gameSpeed);
    auto* leave = &Add<gui::Button>();
    leave->CreateText(this, kControlX, 258, 0, 0, kLeave, ScreenText("OPTIONS_QUIT", "退出游戏"),
                      "");
    // Our own addition below the panel's controls: computer rulers who plan campaigns, gather
    // their generals and play to hold the whole realm, so it does not settle into a standstill.
    auto* ambitious = &Add<gui::CheckBox>();
    ambitious->Create(this, kControlX, 284, 0, 0, kAmbitious,
                      ScreenText("OPTIONS_AMBITIOUS", "群雄进取"));
    ambitious->bound = &Options().ambitiousRulers;
    // The language: the button names the other one in its own writing, so that a player who
    // cannot read the current one still finds it.
    auto* language = &Add<gui::Button>();
    language->CreateText(this, kLanguageX, kLanguageY, 0, 0, kOptionsLanguageButton,
                         English() ? Gbk("中文") : "English", "");
    gui::SharedLibrary(gui::kPublicLibraryName);
    gui::CreateStandardButton(this, 140, 252, 9);
    // The panel's picture; without it a plain frame is drawn.
    if (!graphics::FindLibrary(kOptionLibrary) &&
        !FindDataFile(kDataGraphics, kOptionLibrary).empty())
        graphics::UseLibrary(kOptionLibrary);
}

void OptionsPanel::DrawBackground(graphics::Canvas& canvas, int, int) {
    graphics::ImageLibrary* library = graphics::FindLibrary(kOptionLibrary);
    if (library && library->Record(0)) {
        library->Draw(canvas, 0, 0, 0, 0);
    } else {
        gui::DrawDialogBackground(canvas, 0, 0, kWidth, kHeight, 0);
    }
    // The panel is parchment: the speed bar's label is written in dark ink like the captions.
    text::DrawText(canvas, text::kFontSlotM, 44, 230, ScreenText("OPTIONS_SPEED", "速度"),
                   canvas.MakeColour(40, 30, 20));
}

void OptionsPanel::OnUpdate() {
    if (closing_) {
        // While closing, the panel rises kStep per update and ends only once its bottom edge has
        // passed above the screen top.
        SetRect(X(), Y() - kStep, kWidth, kHeight);
        if (Y() + kHeight <= 0) EndModal(closeResult_);
        return;
    }
    // Slides down kStep per update while the top is at or above 4, and stops at kRestY.
    if (Y() <= 4) SetRect(X(), std::min(Y() + kStep, kRestY), kWidth, kHeight);
}

void OptionsPanel::Close(int result) {
    // A second Close during the slide changes nothing: the first result is kept.
    if (closing_) return;
    closing_ = true;
    closeResult_ = result;
}

void OptionsPanel::OnEvent(EventType type, int value, intptr_t data) {
    // Events are ignored while the panel slides out.
    if (closing_) return;
    if (type == 1 && value == kVolume) {
        media::SoundManager& sounds = media::SoundManager::Get();
        sounds.volume = static_cast<int>(data) * 100 + 100;
        // Plays a sound at the new volume as a sample.
        sounds.PlaySound("Sword4.wav", 127, 320, 240, 3);
    } else if (type == 1 && value == kSpeed) {
        Options().gameSpeed = 5 - static_cast<int>(data);
    } else if (type == kEventButton) {
        switch (value) {
            case kSaveButton:
                Close(kOptionsSave);
                break;
            case kLoadButton:
                Close(kOptionsLoad);
                break;
            case kOptionsLanguageButton:
                ChooseOtherLanguage();
                break;
            case kLeave:
                // Leaving the game ends the panel at once, without the slide-out.
                if (ConfirmLeaveGame(nullptr)) EndModal(kOptionsLeaveGame);
                break;
            case 4:  // the close button
                Close(kOptionsClosed);
                break;
            default:
                break;
        }
    }
}

void OptionsPanel::OnKeyPress(int key, int, uint32_t) {
    if (key == platform::kKeyEscape) Close(kOptionsClosed);
}

Language LanguageAfterChoice(Language current, std::optional<Language> setting) {
    const Language other = current == Language::kEnglish ? Language::kChinese : Language::kEnglish;
    // A choice already made and not yet in effect is taken back.
    return setting.value_or(current) == current ? other : current;
}

void ChooseOtherLanguage() {
    const Language current = CurrentLanguage();
    const Language next = LanguageAfterChoice(current, ReadLanguageSetting());
    // A failed write changes nothing, and the player is told so.
    if (!WriteLanguageSetting(next)) {
        Tell(ScreenText("OPTIONS_LANGUAGE_NOT_WRITTEN", "没能保存设置，语言没有改变。"));
    } else if (next != current) {
        Tell(
            next == Language::kEnglish
                ? ScreenText("OPTIONS_LANGUAGE_ENGLISH_NEXT", "下次启动游戏时改用英文（English）。")
                : ScreenText("OPTIONS_LANGUAGE_CHINESE_NEXT", "下次启动游戏时改用中文。"));
    } else {
        // Reached when a pending switch was taken back, so the running language stays.
        Tell(ScreenText("OPTIONS_LANGUAGE_KEPT", "游戏仍然使用中文。"));
    }
}

bool ConfirmLeaveGame(World* keep) {
    if (Ask(2, ScreenText("OPTIONS_CONFIRM_QUIT", "确定退出游戏么？")) != 1) return false;
    // With no world to keep, the player leaves after the first question. Otherwise slot 0 is saved
    // first, and when TellFileFailure does not return true the player is asked again whether to
    // leave anyway.
    if (!keep || TellFileFailure(keep->SaveGame(0), *keep)) return true;
    return Ask(2, ScreenText("OPTIONS_QUIT_UNSAVED", "没能保存自动存档，仍然退出吗？")) == 1;
}

int OpenOptions(bool allowSaving) {
    MainWindow* window = MainWindow::Get();
    // With no focus screen nothing opens, and the result is the same as a plain close.
    if (!window || !window->FocusScreen()) return kOptionsClosed;
    OptionsPanel panel;
    panel.AllowSaving(allowSaving);
    return panel.DoModal(window->FocusScreen(), false);
}

}  // namespace velmora::dialogs
