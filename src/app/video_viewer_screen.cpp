/*
 * Builds a list of the AVI files in the game's and the player's folders, shows it on a dialog
 * panel, and plays a chosen or typed file in place of the list. Open gathers folders through
 * VideoFolders and FindVideos, and resets the selection, scroll and typed path that DrawList,
 * EntryAt and the key handlers share. Whether video_ holds a clip decides, in every draw and input
 * handler, whether the list or the playing clip is shown. Play records name_ and error_, Problem
 * turns them or the clip's own error into the two lines shown, and Message and Describe report the
 * same text. BackToList drops the clip and its error so the list returns.
 */
#include "app/video_viewer_screen.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <filesystem>
#include <system_error>

#include "data/language.h"
#include "data/language_texts.h"
#include "data/paths.h"
#include "graphics/canvas.h"
#include "gui/interface_sound.h"
#include "gui/shared_parts.h"
#include "platform/gbk.h"
#include "platform/platform.h"
#include "text/font_library.h"
#include "text/rich_text.h"

namespace velmora {
namespace {

namespace fs = std::filesystem;

// The dialog panel's rectangle on the 640 x 480 screen, and the rows of the path line, the key
// hint and the error message below the list.
constexpr int kPanelLeft = 50, kPanelTop = 40, kPanelRight = 590, kPanelBottom = 440;
constexpr int kPathY = 368, kHintY = 396, kMessageY = 340;
// The path line holds at most this many characters; keys typed past it are ignored.
constexpr size_t kMostTyped = 200;

// Lower-cases the extension first, so ".AVI" and ".Avi" also match; a file with no extension gives
// an empty string and fails.
bool IsAvi(const fs::path& file) {
    std::string ext = file.extension().string();
    // The cast to unsigned char keeps std::tolower defined for bytes above 127.
    std::transform(ext.begin(), ext.end(), ext.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return ext == ".avi";
}

// The character a key gives on the path line, 0 for none. Shift gives capitals, '_' and ':'.
char PathCharacter(int key, bool shift) {
    // Letter keys arrive as upper-case ASCII codes, so without Shift they are shifted down to
    // lower case; digits ignore Shift.
    if (key >= 'A' && key <= 'Z') return static_cast<char>(shift ? key : key - 'A' + 'a');
    if (key >= '0' && key <= '9') return static_cast<char>(key);
    // Each other listed code gives a fixed punctuation mark, two of them changed by Shift; any key
    // not listed gives 0 and types nothing.
    switch (key) {
        case platform::kKeySpace:
            return ' ';
        case 189:
            return shift ? '_' : '-';
        case 190:
            return '.';
        case 191:
        case 220:
            return '/';
        case 186:
            return shift ? ':' : ';';
        case 109:
            return '-';
        case 110:
            return '.';
        case 111:
            return '/';
        default:
            return 0;
    }
}

}  // namespace

// Folders are read in order and each one's files are sorted and appended as a block, so the game's
// folders come before the player's.
std::vector<VideoEntry> FindVideos(const std::vector<std::string>& folders, size_t firstPlayers) {
    std::vector<VideoEntry> found;
    // The folder's index, not its contents, decides the players flag: every folder from
    // firstPlayers on is marked.
    for (size_t i = 0; i < folders.size(); ++i) {
        // The error_code forms keep a missing or unreadable folder from throwing; such a folder is
        // skipped.
        std::error_code error;
        if (!fs::is_directory(folders[i], error)) continue;
        std::vector<VideoEntry> here;
        // The walk stops at the first iteration error, keeping the files already read from that
        // folder.
        for (fs::directory_iterator it(folders[i], error), end; !error && it != end;
             it.increment(error)) {
            // An entry whose type cannot be read counts as not a regular file and is skipped.
            std::error_code typeError;
            if (!it->is_regular_file(typeError) || !IsAvi(it->path())) continue;
            VideoEntry entry{it->path().filename().string(), it->path().string(),
                             i >= firstPlayers};
            // Only earlier folders are checked, ignoring case: with "Intro.avi" in a game folder
            // and "INTRO.AVI" in the player's folder, only the game's file is listed.
            const bool listed = std::any_of(found.begin(), found.end(), [&](const VideoEntry& e) {
                return SameNameIgnoringCase(e.name, entry.name);
            });
            if (!listed) here.push_back(std::move(entry));
        }
        // Plain string comparison orders by byte value, so "Zeta.avi" sorts before "alpha.avi".
        std::sort(here.begin(), here.end(),
                  [](const VideoEntry& a, const VideoEntry& b) { return a.name < b.name; });
        found.insert(found.end(), here.begin(), here.end());
    }
    return found;
}

// Lists every data root's folder first and counts them in *firstPlayers, then adds the player's
// folder and its subfolder; duplicates are dropped after both are in.
std::vector<std::string> VideoViewerScreen::VideoFolders(size_t* firstPlayers) {
    std::vector<std::string> folders;
    for (const std::string& root : DataRoots())
        folders.push_back(ResolvePath(root + "/" + DataKindFolder(4)));
    *firstPlayers = folders.size();
    // Without a player directory no player folders are added and every entry found is a game
    // entry.
    const std::string user = UserDirectory();
    if (!user.empty()) {
        folders.push_back(user);
        folders.push_back(ResolvePath(user + DataKindFolder(4)));
    }
    // A folder named twice (a root that is also the player's folder) is read once.
    std::vector<std::string> unique;
    for (size_t i = 0; i < folders.size(); ++i) {
        std::error_code error;
        // Paths are compared after weakly_canonical, so two spellings of one folder, such as
        // "a/../b" and "b", count as the same.
        const fs::path canonical = fs::weakly_canonical(folders[i], error);
        const bool seen = std::any_of(unique.begin(), unique.end(), [&](const std::string& f) {
            std::error_code e2;
            return fs::weakly_canonical(f, e2) == canonical;
        });
        // The first spelling of a folder is kept, later ones are dropped.
        if (seen) {
            // Dropping a game folder moves every later folder down one place, so the boundary
            // drops with it; two roots resolving to one folder turn firstPlayers from 2 into 1.
            if (i < *firstPlayers) --*firstPlayers;
            continue;
        }
        unique.push_back(folders[i]);
    }
    return unique;
}

// The list is rebuilt each time the screen opens, so files added while it was closed appear; the
// selection, scroll, typed path and Shift state start fresh.
void VideoViewerScreen::Open(MainWindow* window) {
    Screen::Open(window);
    SetRect(0, 0, 640, 480);
    size_t firstPlayers = 0;
    const std::vector<std::string> folders = VideoFolders(&firstPlayers);
    entries_ = FindVideos(folders, firstPlayers);
    selected_ = firstShown_ = 0;
    typed_.clear();
    shift_ = false;
}

// name_ is set before opening, so a failed open is still reported with the file's name.
void VideoViewerScreen::Play(const std::string& path) {
    auto clip = std::make_unique<media::VideoClip>();
    name_ = fs::path(path).filename().string();
    // On success the new clip replaces any clip shown so far; on failure any clip is dropped and
    // the list shows the reason, and the unopened clip is freed on return.
    if (clip->Open(path)) {
        video_ = std::move(clip);
        error_.clear();
    } else {
        video_.reset();
        error_ = clip->Error();
    }
}

void VideoViewerScreen::BackToList() {
    video_.reset();
    name_.clear();
    error_.clear();
}

// Joins the two lines of Problem as "what: why"; empty when Problem finds nothing.
std::string VideoViewerScreen::Message() const {
    std::string what, why;
    if (!Problem(&what, &why)) return {};
    return what + ": " + why;
}

// An open failure is reported before a playing clip's own error; with neither, false is returned
// and both outputs are left untouched.
bool VideoViewerScreen::Problem(std::string* what, std::string* why) const {
    if (!error_.empty()) {
        *what = English() ? LanguageText("VIDEO_CANNOT_PLAY") + name_ : "无法播放 " + name_;
        *why = error_;
    } else if (video_ && !video_->Error().empty()) {
        *what = English() ? LanguageText("VIDEO_FAULTY") + name_ : "影片 " + name_ + " 出错";
        *why = video_->Error();
    } else {
        return false;
    }
    return true;
}

// Builds space-separated key=value fields; with no entries it reads "viewer=list entries=0
// selected= typed= file= message=".
std::string VideoViewerScreen::Describe() const {
    // Each value stays one word of the description.
    auto word = [](std::string text) {
        // Spaces become '_' so a file name or message never splits into extra fields.
        std::replace(text.begin(), text.end(), ' ', '_');
        return text;
    };
    // An empty list gives an empty selected name instead of reading past the end.
    const std::string selected = selected_ < static_cast<int>(entries_.size())
                                     ? entries_[static_cast<size_t>(selected_)].name
                                     : std::string();
    return std::string("viewer=") + (video_ ? "playing" : "list") +
           " entries=" + std::to_string(entries_.size()) + " selected=" + word(selected) +
           " typed=" + word(typed_) + " file=" + word(name_) + " message=" + word(Message());
}

// Frees the clip and the list; selected_ and firstShown_ keep their values until Open resets them.
void VideoViewerScreen::OnClose() {
    video_.reset();
    entries_.clear();
    typed_.clear();
    name_.clear();
    error_.clear();
}

// Maps a screen point to a list index through the row grid; with kListY 92 and rows of 22, y = 163
// gives row 3, the fourth row shown.
int VideoViewerScreen::EntryAt(int x, int y) const {
    // The x range matches the width of the row highlight; points above the list are rejected here
    // because integer division would round their negative offset up to row 0.
    if (x < kListX - 4 || x > kPanelRight - 16 || y < kListY) return -1;
    const int row = (y - kListY) / kRowHeight;
    const int index = firstShown_ + row;
    // Rows below the twelfth shown, or past the end of a short list, hit nothing.
    if (row >= kRows || index >= static_cast<int>(entries_.size())) return -1;
    return index;
}

void VideoViewerScreen::DrawList(graphics::Canvas& canvas, int mouseX, int mouseY) {
    gui::DrawDialogBackground(canvas, kPanelLeft, kPanelTop, kPanelRight, kPanelBottom, 0);
    const int large = text::GetDefaultFonts().large;
    const int font = text::GetDefaultFonts().tooltip;
    const graphics::Pixel ink = canvas.MakeColour(40, 30, 20);
    const graphics::Pixel faint = canvas.MakeColour(110, 90, 60);
    const graphics::Pixel red = canvas.MakeColour(160, 36, 26);
    text::DrawText(canvas, large, kListX, kPanelTop + 20,
                   ScreenText("VIDEO_CHOOSE", "选择要播放的影片"), ink);
    // With no videos the panel names the player's folder as the place to put them and points to
    // the path line.
    if (entries_.empty()) {
        // Nothing to play: say so, and where videos are looked for.
        text::DrawText(
            canvas, large, kListX, kListY + 10,
            ScreenText("VIDEO_NONE", "没有可以播放的影片：游戏和玩家文件夹里都没有 AVI 文件。"),
            red);
        text::DrawText(canvas, font, kListX, kListY + 44,
                       ScreenText("VIDEO_FOLDER", "放入 AVI 文件的文件夹："), ink);
        const std::string user = UserDirectory();
        text::DrawText(canvas, font, kListX + 16, kListY + 64, Utf8ToGbk(user).c_str(), ink);
        text::DrawText(canvas, font, kListX, kListY + 92,
                       ScreenText("VIDEO_TYPE_PATH", "也可以在下面键入文件的路径。"), ink);
    }
    // The hovered row is found with the same test that clicks use, so the highlight marks what a
    // click would play.
    const int hover = EntryAt(mouseX, mouseY);
    for (int row = 0; row < kRows; ++row) {
        const int index = firstShown_ + row;
        if (index >= static_cast<int>(entries_.size())) break;
        const VideoEntry& entry = entries_[static_cast<size_t>(index)];
        const int y = kListY + row * kRowHeight;
        // The selected row is filled and drawn in light text; another row under the mouse is only
        // darkened.
        if (index == selected_) {
            canvas.FillRect(kListX - 4, y - 2, kPanelRight - 16, y + kRowHeight - 4,
                            canvas.MakeColour(120, 84, 40));
        } else if (index == hover) {
            canvas.DarkenRect(kListX - 4, y - 2, kPanelRight - 16, y + kRowHeight - 4, 4);
        }
        const graphics::Pixel colour = index == selected_ ? canvas.MakeColour(255, 240, 200) : ink;
        text::DrawText(canvas, large, kListX, y, Utf8ToGbk(entry.name).c_str(), colour);
        // The right-hand tag tells whether the entry came from a player folder or a game folder.
        text::DrawText(canvas, font, kPanelRight - 110, y + 2,
                       entry.players ? ScreenText("VIDEO_PLAYER", "玩家文件夹")
                                     : ScreenText("VIDEO_GAME", "游戏影片"),
                       colour);
    }
    // The position, such as the third of twenty, is shown only when the list is longer than the
    // rows shown.
    if (static_cast<int>(entries_.size()) > kRows) {
        char line[64];
        std::snprintf(line, sizeof(line), ScreenText("VIDEO_COUNT", "第 %d / %d 部"), selected_ + 1,
                      static_cast<int>(entries_.size()));
        text::DrawText(canvas, font, kPanelRight - 130, kPanelTop + 24, line, faint);
    }
    // A failed open or faulty clip is drawn in red on two lines just above the path line.
    std::string what, why;
    if (Problem(&what, &why)) {
        text::DrawText(canvas, font, kListX, kMessageY - 18, Utf8ToGbk(what).c_str(), red);
        text::DrawText(canvas, font, kListX, kMessageY, Utf8ToGbk(why).c_str(), red);
    }
    // The path line: what is typed, with a caret.
    canvas.FillRect(kListX + 44, kPathY - 3, kPanelRight - 20, kPathY + 17,
                    canvas.MakeColour(236, 224, 196));
    text::DrawText(canvas, font, kListX, kPathY, ScreenText("VIDEO_PATH", "路径："), ink);
    // A '_' after the typed text stands for the caret.
    text::DrawText(canvas, font, kListX + 48, kPathY, (Utf8ToGbk(typed_) + "_").c_str(), ink);
    text::DrawText(
        canvas, font, kListX, kHintY,
        ScreenText("VIDEO_HINT", "↑↓选择，回车或单击播放；键入路径后回车播放它；Esc 返回主菜单"),
        faint);
}

void VideoViewerScreen::DrawBackground(graphics::Canvas& canvas, int mouseX, int mouseY) {
    // The whole screen is cleared to black before either the list or the clip is drawn.
    canvas.FillRect(0, 0, Width() - 1, Height() - 1, 0);
    if (!video_) {
        DrawList(canvas, mouseX, mouseY);
        return;
    }
    // The clip's picture is drawn with its top-left corner 30 pixels below the screen's top,
    // leaving room below for the message and the back hint.
    video_->DrawNext(canvas, 0, 30);
    const int font = text::GetDefaultFonts().large;
    const graphics::Pixel white = canvas.MakeColour(255, 255, 255);
    // A frame that cannot be shown is told under the picture.
    std::string what, why;
    if (Problem(&what, &why)) {
        text::DrawText(canvas, font, 20, 410, Utf8ToGbk(what).c_str(), white);
        text::DrawText(canvas, font, 20, 434, Utf8ToGbk(why).c_str(), white);
    }
    text::DrawText(canvas, text::GetDefaultFonts().tooltip, 20, 462,
                   ScreenText("VIDEO_BACK", "Esc 或单击：回到影片列表"),
                   canvas.MakeColour(160, 160, 160));
}

// The base screen gets the click first; if it takes it nothing else happens.
bool VideoViewerScreen::OnLButtonDown(uint32_t flags, int x, int y) {
    if (Screen::OnLButtonDown(flags, x, y)) return true;
    // While a clip plays, a click anywhere returns to the list.
    if (video_) {
        BackToList();
        return true;
    }
    const int index = EntryAt(x, y);
    // A click outside the rows is left unhandled so the caller may use it.
    if (index < 0) return false;
    selected_ = index;
    // The clicked row becomes the selection before playing, so the list shows it on return.
    gui::PlayClick();
    Play(entries_[static_cast<size_t>(index)].path);
    return true;
}

void VideoViewerScreen::OnKeyRelease(int key, int, uint32_t) {
    // Only Shift is tracked on release; it clears the flag that PathCharacter reads.
    if (key == platform::kKeyShift) shift_ = false;
}

void VideoViewerScreen::OnKeyPress(int key, int, uint32_t) {
    // Shift sets the flag and nothing else, so it never reaches the path line.
    if (key == platform::kKeyShift) {
        shift_ = true;
        return;
    }
    // While a clip plays, only Escape, Return and Space act, all returning to the list; no other
    // key changes the list or the typed path.
    if (video_) {
        if (key == platform::kKeyEscape || key == platform::kKeyReturn ||
            key == platform::kKeySpace)
            BackToList();
        return;
    }
    const int count = static_cast<int>(entries_.size());
    switch (key) {
        case platform::kKeyEscape:
            // Escape on the list leaves the viewer screen.
            Close(0);
            return;
        case platform::kKeyUp:
        case platform::kKeyDown:
            // With no entries Up and Down do nothing, which also keeps the clamp below from
            // getting an upper bound of -1.
            if (count == 0) return;
            // The selection stops at the first and last entries instead of wrapping.
            selected_ = std::clamp(selected_ + (key == platform::kKeyUp ? -1 : 1), 0, count - 1);
            // Scrolls just enough to keep the selection among the shown rows: selected 12 with
            // firstShown 0 gives clamp(0, 1, 12) = 1.
            firstShown_ = std::clamp(firstShown_, selected_ - kRows + 1, selected_);
            return;
        case platform::kKeyReturn:
            // A typed path takes precedence over the selected entry; it is kept after playing so
            // it can be played again.
            if (!typed_.empty()) {
                Play(ResolvePath(typed_));
            } else if (selected_ < count) {
                Play(entries_[static_cast<size_t>(selected_)].path);
            }
            return;
        case platform::kKeyBack:
            // Backspace on an empty path does nothing.
            if (!typed_.empty()) typed_.pop_back();
            return;
        default:
            break;
    }
    // Any other key adds its path character unless it gives none or the path already has
    // kMostTyped characters.
    if (const char c = PathCharacter(key, shift_); c && typed_.size() < kMostTyped) typed_ += c;
}

}  // namespace velmora
