/*
 * Implements the lineup editor and its screen. LineupEditor reads "Line<n>.map" into a MapView and
 * converts its figures into the held Lineup, closing the map on success; it then saves or removes
 * the player's "line<n>.dat" and resets LineupTable so the next battle reads the lineups again.
 * LineupEditorScreen builds a column of buttons and number boxes bound directly to the editor's
 * fileNumber, facing and scale fields, answers their events by calling the editor and showing its
 * message, and draws either the open map with a grid or, once no map is open, a preview of the
 * lineup. Save refuses while a map is open, so the working order is load, convert, save.
 */
#include "war/lineup_editor.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <sstream>
#include <system_error>

#include "data/language_texts.h"
#include "data/paths.h"
#include "graphics/canvas.h"
#include "graphics/image_library.h"
#include "gui/controls.h"
#include "gui/map_view.h"
#include "gui/message_box.h"
#include "platform/gbk.h"
#include "platform/platform.h"
#include "text/canvas_text.h"
#include "text/font_library.h"
#include "text/rich_text.h"

namespace velmora::battle {

using graphics::Canvas;

namespace {

// No zero padding: 3 gives "Line3.map" and 10 gives "Line10.map".
std::string MapFileName(int number) {
    return "Line" + std::to_string(number) + ".map";
}

// The convert message: the name and the count put into the game's own text.
std::string ConvertMessage(const char* format, const std::string& text, int number) {
    // format must take a string and then an int; snprintf cuts a longer result at 1023 bytes and
    // still ends it with a terminator.
    char buffer[1024];
    std::snprintf(buffer, sizeof buffer, format, text.c_str(), number);
    return buffer;
}

// The pictures of the preview in sgact.glb: the general, then soldier kinds 0..4.
const char* const kPictureNames[6] = {"IDG_GSWALK_10",         "IDG_SWORDWALK_09",
                                      "IDG_BMANFIGHT_09",      "IDG_BOWMANWALK_10",
                                      "IDG_FIGHTROCKFIGHT_09", "IDG_BIGBOWFIGHT_10"};

// Indexed by kind for the preview title; only the first five letters are read there.
const char* const kKindLetters = "SPBRX-";

}  // namespace

// ---------------------------------------------------------------- LineupEditor

LineupEditor::LineupEditor() = default;
// Defaulted here rather than in the header because destroying map_ needs MapView complete, which
// gui/map_view.h provides in this file.
LineupEditor::~LineupEditor() = default;

// Closing and resetting first means that on either failure below no map is open and the lineup is
// empty.
bool LineupEditor::LoadMap(std::string* message) {
    CloseMap();
    ResetLineup();
    const std::string name = MapFileName(fileNumber);
    DataFile file;
    if (!OpenDataFile(kDataGraphics, name, &file, OpenMode::kRead)) {
        *message = name + " not found!";
        return false;
    }
    auto map = std::make_unique<MapView>();
    // A map that reads but reports itself incomplete counts as damaged too; the partly read
    // MapView is freed when map leaves scope.
    bool complete = false;
    if (!map->LoadFrom(file, &complete) || !complete) {
        *message = name + " is damaged!";
        return false;
    }
    OpenMap(std::move(map));
    return true;
}

// A null map just leaves none open. drawMesh is turned off because DrawMap draws the editor's own
// grid.
void LineupEditor::OpenMap(std::unique_ptr<MapView> map) {
    map_ = std::move(map);
    if (!map_) return;
    map_->drawMesh = false;
    map_->OnLoaded();
}

void LineupEditor::CloseMap() {
    map_.reset();
}

bool LineupEditor::Convert(std::string* message) {
    // Without a map: false and *message untouched, so the screen shows nothing.
    if (!map_) return false;
    const LineupConversion result = ConvertLineupMap(*map_, &lineup_);
    // Returns true so the message is shown, but the map stays open so it can be corrected and
    // converted again.
    if (!result.foundGeneral) {
        *message = ScreenText("LINEUP_NO_GENERAL", "地图上没有将领，无法转换!");
        return true;
    }
    *message = ConvertMessage(ScreenText("LINEUP_CONVERTED", "%s转换完毕!@r共加入 %d 人"),
                              lineup_.name, result.added + 1);
    // One extra line per kind that had figures left out; kinds with none add nothing.
    for (int k = 0; k < kLineupKinds; ++k) {
        if (result.leftOut[k] <= 0) continue;
        // More figures of a kind than a lineup holds: the farthest ones are not taken.
        char line[96];
        // A translated text longer than 95 bytes is cut by snprintf.
        std::snprintf(
            line, sizeof(line),
            ScreenText("LINEUP_OVER_LIMIT", "@r第 %d 类多出 %d 人（每类至多 80 人），未加入"), k,
            result.leftOut[k]);
        *message += line;
    }
    // Closing only on success switches DrawBackground from the map to the preview and makes Save
    // possible.
    CloseMap();
    return true;
}

bool LineupEditor::Save(const std::string& folder, std::string* message) {
    // Refused while a map is open, with *message left empty, which OnEvent relies on to show
    // nothing.
    if (map_) return false;
    // folder is joined without a separator, so it must already end in one.
    const std::string path = folder + LineupFileName(fileNumber);
    std::string why;
    if (!WriteLineupFile(lineup_, path, &why)) {
        *message =
            ScreenText("LINEUP_SAVE_FAILED_BECAUSE", "存盘失败：") + path + "@r" + Utf8ToGbk(why);
        return false;
    }
    *message = path + ScreenText("LINEUP_SAVED", " 已存盘!@r此后的战斗都使用这个阵法。");
    // The next battle reads the lineups again, this one from the player's folder.
    LineupTable::Reset();
    return true;
}

// is_regular_file with an error_code does not throw; a missing file and a failed check both give
// the "does not exist" message.
bool LineupEditor::RemovePlayerCopy(const std::string& folder, std::string* message) {
    const std::string path = folder + LineupFileName(fileNumber);
    std::error_code error;
    if (!std::filesystem::is_regular_file(path, error)) {
        *message = path + ScreenText("LINEUP_MISSING", " 不存在，战斗使用游戏原有的阵法");
        return false;
    }
    // remove also answers false when the file has gone in the meantime; error.message() then
    // describes whatever the error code holds.
    if (!std::filesystem::remove(path, error)) {
        *message = ScreenText("LINEUP_CANNOT_DELETE", "无法删除 ") + path + "@r" +
                   Utf8ToGbk(error.message());
        return false;
    }
    *message = ScreenText("LINEUP_DELETED", "已删除 ") + path +
               ScreenText("LINEUP_RESTORED", "@r此后的战斗恢复使用游戏原有的阵法。");
    LineupTable::Reset();
    return true;
}

// Works on a copy so the edited lineup keeps its own facing and scale; the one scale box sets both
// axes, so 16 gives xScale = yScale = 16.
Lineup LineupEditor::Preview() const {
    Lineup preview = lineup_;
    preview.facing = facing;
    preview.xScale = preview.yScale = scale;
    return preview;
}

// ---------------------------------------------------------------- LineupEditorScreen

void LineupEditorScreen::Open(MainWindow* window) {
    // The editor is fixed at 640 by 480; the button column starts at kColumnX and the view ends at
    // kViewRight.
    Screen::Open(window);
    SetRect(0, 0, 640, 480);
    auto button = [&](int y, int id, const char* key, const char* caption, const char* tipKey,
                      const char* tip) {
        gui::Button& b = Add<gui::Button>();
        b.CreateText(this, kColumnX, y, kButtonWidth, kButtonHeight, id, ScreenText(key, caption),
                     ScreenText(tipKey, tip));
        // The caption in the middle of its plate.
        int w = 0, h = 0;
        // Centres the caption on its plate: a 36-pixel caption on a 54-pixel button sits 9 pixels
        // in.
        text::MeasureText(text::GetDefaultFonts().large, &w, &h, b.Caption().c_str());
        b.captionX = kColumnX + (kButtonWidth - w) / 2;
        b.captionY = y + (kButtonHeight - h) / 2;
    };
    button(30, kExit, "LINEUP_BACK", "返回", "LINEUP_BACK_TIP", "回到主菜单");
    button(70, kConvert, "LINEUP_CONVERT", "转换", "LINEUP_CONVERT_TIP",
           "把地图上的人物转换成阵法");
    button(110, kSave, "LINEUP_SAVE", "存盘", "LINEUP_SAVE_TIP", "存为 line<编号>.dat");
    // Binding writes the spinner's value straight into the editor's field, so Preview and Load see
    // it without any event handling.
    auto box = [&](int y, int low, int high, int id, int32_t* value) {
        gui::NumberSpinner& spinner = Add<gui::NumberSpinner>();
        spinner.Create(this, kColumnX, y, low, high, id);
        spinner.BindVariable(value);
    };
    box(150, LineupEditor::kFirstFile, LineupEditor::kLastFile, kFileBox, &editor_.fileNumber);
    button(190, kLoad, "LINEUP_LOAD", "调盘", "LINEUP_LOAD_TIP", "打开 Line<编号>.map");
    box(320, 0, LineupEditor::kMaxAngle, kFacingBox, &editor_.facing);
    box(360, 0, LineupEditor::kMaxAngle, kScaleBox, &editor_.scale);
    // Pictures are looked up before Load so the first preview frame already has them.
    FindPictures();
    // Every opening starts again at the first file and loads it, showing a message box when it is
    // missing.
    editor_.fileNumber = LineupEditor::kFirstFile;
    Load();
}

// The preview pictures, when sgact.glb is there: looked up once, so that a missing one is not
// asked for (and complained about) every frame.
void LineupEditorScreen::FindPictures() {
    // A library already in use is taken as is; one is opened only when its file exists in the
    // Graphics folders.
    figures_ = graphics::FindLibrary(kFiguresLibrary);
    if (!figures_ && !FindDataFile(kDataGraphics, kFiguresLibrary).empty()) {
        figures_ = graphics::UseLibrary(kFiguresLibrary);
    }
    // A library that is not Ok is dropped, so every picture below becomes -1 and plain markers are
    // drawn.
    if (figures_ && !figures_->Ok()) figures_ = nullptr;
    for (int i = 0; i < 6; ++i) {
        pictures_[i] = figures_ ? figures_->IndexOf(kPictureNames[i]) : -1;
        // Each picture is loaded here once; one that fails to load becomes -1 rather than failing
        // every frame.
        if (pictures_[i] >= 0 && !figures_->IsLoaded(pictures_[i]) &&
            !figures_->LoadImage(pictures_[i])) {
            pictures_[i] = -1;
        }
    }
}

// Leaves nothing open; the box values stay, though Open resets the file number anyway.
void LineupEditorScreen::OnClose() {
    editor_.CloseMap();
    editor_.ResetLineup();
    mapName_.clear();
}

void LineupEditorScreen::Load() {
    std::string message;
    // Set even when loading fails; with no map open it is neither drawn nor described.
    mapName_ = MapFileName(editor_.fileNumber);
    if (!editor_.LoadMap(&message)) {
        Show(message);
        return;
    }
    MapView* map = editor_.Map();
    // The map window stops at kViewRight so the map is never drawn under the button column.
    map->SetWindow(0, 0, kViewRight, 480);
    // The general in the middle of the window.
    for (const auto& a : map->subAnimations) {
        if (a.record.image != kLineupGeneralFigure) continue;
        map->CentreOn(a.record.x, a.record.y);
        break;
    }
    // Reading back the target CentreOn set and jumping to it places the view there at once instead
    // of scrolling.
    int x = 0, y = 0;
    map->GetTarget(&x, &y);
    map->JumpTo(x, y);
}

void LineupEditorScreen::Show(const std::string& message) {
    // The message is passed through "%s" so a '%' in a path or map name is not read as a format.
    gui::MessageBoxF(1, "%s", message.c_str());
}

void LineupEditorScreen::OnEvent(EventType, int value, intptr_t) {
    std::string message;
    switch (value) {
        case kExit:
            Close(0);
            break;
        case kConvert:
            // Convert returns false only without a map, and then there is nothing to show.
            if (editor_.Convert(&message)) Show(message);
            break;
        case kSave: {
            std::string why;
            // The player's folder is made first; its failure is reported before Save is tried.
            if (!MakeUserDirectory(&why)) {
                Show(ScreenText("LINEUP_SAVE_FAILED", "存盘失败!@r") + Utf8ToGbk(why));
            } else if (editor_.Save(UserDirectory(), &message)) {
                // Battles now take the player's copy; the player may take it back at once.
                if (gui::MessageBoxF(
                        2, "%s%s", message.c_str(),
                        ScreenText("LINEUP_UNDO_HINT",
                                   "@r“取消”撤销：删除这个文件，恢复游戏原有的阵法")) == 0) {
                    // A return of 0, the Cancel choice the hint names, removes the file just
                    // written and shows the outcome.
                    editor_.RemovePlayerCopy(UserDirectory(), &message);
                    Show(message);
                }
            } else if (!message.empty()) {
                Show(message);
            }
            break;
        }
        case kLoad:
            Load();
            break;
        default:
            break;
    }
}

void LineupEditorScreen::OnKeyPress(int key, int, uint32_t) {
    MapView* map = editor_.Map();
    switch (key) {
        case platform::kKeyEscape:
            Close(0);
            break;
        // The arrows move over a map larger than the window.
        case platform::kKeyLeft:
            // Two grid cells a press; with no map open the arrows do nothing.
            if (map) map->ScrollBy(-kLineupGrid * 2, 0);
            break;
        case platform::kKeyRight:
            if (map) map->ScrollBy(kLineupGrid * 2, 0);
            break;
        case platform::kKeyUp:
            if (map) map->ScrollBy(0, -kLineupGrid * 2);
            break;
        case platform::kKeyDown:
            if (map) map->ScrollBy(0, kLineupGrid * 2);
            break;
        default:
            break;
    }
}

void LineupEditorScreen::OnUpdate() {
    // Only an open map is animated; the preview needs no update.
    if (MapView* map = editor_.Map()) map->Update();
}

void LineupEditorScreen::DrawBackground(Canvas& canvas, int, int) {
    canvas.FillRect(0, 0, 639, 479, canvas.MakeColour(100, 120, 130));
    if (editor_.Map()) {
        DrawMap(canvas);
    } else {
        DrawPreview(canvas);
    }
    // The column of buttons and boxes, with the names of the boxes.
    canvas.FillRect(kViewRight, 0, 639, 479, canvas.MakeColour(58, 70, 78));
    canvas.VLine(0, 479, kViewRight, canvas.MakeColour(30, 36, 40));
    // Raised plates under the buttons, wells under the boxes.
    const graphics::Pixel light = canvas.MakeColour(120, 138, 148),
                          dark = canvas.MakeColour(28, 34, 38);
    // Each plate reaches one pixel beyond its control on the top and left; raised plates are light
    // on top and left and dark on bottom and right, wells the other way round.
    auto plate = [&](int y, int width, int height, bool raised, graphics::Pixel fill) {
        const int l = kColumnX - 1, t = y - 1, r = kColumnX + width, b = y + height;
        canvas.FillRect(l, t, r, b, fill);
        canvas.HLine(l, r, t, raised ? light : dark);
        canvas.VLine(t, b, l, raised ? light : dark);
        canvas.HLine(l, r, b, raised ? dark : light);
        canvas.VLine(t, b, r, raised ? dark : light);
    };
    // These heights must follow the button positions in Open, and the three below follow the
    // boxes.
    for (int y : {30, 70, 110, 190})
        plate(y, kButtonWidth, kButtonHeight, true, canvas.MakeColour(82, 98, 108));
    for (int y : {150, 320, 360})
        plate(y, gui::NumberSpinner::kWidth, gui::NumberSpinner::kHeight + 2, false,
              canvas.MakeColour(36, 44, 50));
    const int font = text::GetDefaultFonts().tooltip;
    const graphics::Pixel label = canvas.MakeColour(226, 232, 236);
    // Each label sits 14 pixels above its box: 150 - 136, 320 - 306, 360 - 346.
    text::DrawText(canvas, font, kColumnX, 136, ScreenText("LINEUP_NUMBER", "编号"), label);
    text::DrawText(canvas, font, kColumnX, 306, ScreenText("LINEUP_FACING", "方向"), label);
    text::DrawText(canvas, font, kColumnX, 346, ScreenText("LINEUP_SCALE", "比例"), label);
}

void LineupEditorScreen::DrawMap(Canvas& canvas) {
    MapView& map = *editor_.Map();
    map.DrawBackground(canvas);
    // The grid the figures stand on: one cell a slot.
    int viewX = 0, viewY = 0;
    map.GetView(&viewX, &viewY);
    const graphics::Pixel line = canvas.MakeColour(80, 94, 60);
    // The grid stops at whichever ends first, the map or the view: a 500-wide map seen from x 0
    // stops at 499, not 571.
    const int right = std::min(kViewRight, map.width - viewX) - 1;
    const int bottom = std::min(480, map.height - viewY) - 1;
    // First line at the next multiple of the grid in map coordinates: half a cell scrolled in puts
    // it half a cell from the left; the outer modulo gives 0, not a full cell, when the view
    // starts on a line.
    for (int x = (kLineupGrid - viewX % kLineupGrid) % kLineupGrid; x <= right; x += kLineupGrid) {
        canvas.VLine(0, bottom, x, line);
    }
    for (int y = (kLineupGrid - viewY % kLineupGrid) % kLineupGrid; y <= bottom; y += kLineupGrid) {
        canvas.HLine(0, right, y, line);
    }
    // Drawn after the grid so the figures stand over its lines.
    map.DrawForeground(canvas);
    // The name, and a reminder that the editor counts forward down the map.
    DrawTitle(canvas, mapName_ + "  " + map.explanation.substr(0, map.explanation.find('|')) +
                          "  " + ScreenText("LINEUP_FORWARD_DOWN", "前方在下"));
}

// A line of text on a dark band along the top of the view, over what is drawn there.
void LineupEditorScreen::DrawTitle(Canvas& canvas, const std::string& title) {
    const int font = text::GetDefaultFonts().tooltip;
    // Text is drawn twice, first in colour 0 one pixel down and right as a shadow, then in the
    // light colour.
    canvas.DarkenRect(0, 0, kViewRight - 1, 25, 8);
    text::DrawText(canvas, font, 9, 8, title.c_str(), 0);
    text::DrawText(canvas, font, 8, 7, title.c_str(), canvas.MakeColour(250, 240, 200));
}

void LineupEditorScreen::DrawFigure(Canvas& canvas, int picture, int figure, int x, int y) {
    if (picture >= 0 && pictures_[picture] >= 0) {
        figures_->DrawShaded(canvas, x, y, pictures_[picture], 0);  // shadows in the shadow colour
        return;
    }
    // No picture: a square of the figure's colour, larger for the general.
    const int r = figure == kLineupGeneralFigure ? 7 : 6;
    // figure must be below kLineupFigureImages; a negative figure takes grey.
    const FigureColour c = figure >= 0 ? kLineupFigureColours[figure] : FigureColour{160, 160, 160};
    canvas.FillRect(x - r, y - r, x + r - 1, y + r - 1, canvas.MakeColour(c.red, c.green, c.blue));
    canvas.pen = canvas.MakeColour(c.red / 3, c.green / 3, c.blue / 3);
    canvas.FrameRect(x - r, y - r, x + r - 1, y + r - 1);
}

void LineupEditorScreen::DrawPreview(Canvas& canvas) {
    const Lineup preview = editor_.Preview();
    const int font = text::GetDefaultFonts().tooltip;
    const graphics::Pixel white = canvas.MakeColour(255, 255, 255);
    // A wide lineup stays left of the column of buttons.
    canvas.SetClip(0, 0, kViewRight, 480);
    // The general always stands at the preview centre; slots are offsets from it.
    DrawFigure(canvas, 0, kLineupGeneralFigure, kPreviewX, kPreviewY);
    for (int k = 0; k < kLineupKinds; ++k) {
        for (int i = 0; i < preview.count[k]; ++i) {
            int dx = 0, dy = 0;
            // Slots with no position are skipped, and their numbers with them.
            if (!SlotPosition(preview, k, i, &dx, &dy)) continue;
            const int x = kPreviewX + dx, y = kPreviewY + dy;
            // Kinds 0 to 4 use pictures 1 to 5; any later kind gets -1 and a plain marker.
            DrawFigure(canvas, k < 5 ? k + 1 : -1, LineupFigureOfKind(k), x, y);
            // The slot number over the figure, dark-edged so it reads on any colour.
            const std::string number = std::to_string(i);
            // Numbers of figures set close together meet; they mark figures, not boxes of text.
            text::CutTextWatchPause marks;
            int w = 0, h = 0;
            text::MeasureText(font, &w, &h, number.c_str());
            // Black copy one pixel down and right, then white on top, so the number reads on any
            // figure.
            text::DrawText(canvas, font, x - w / 2 + 1, y - h / 2 + 1, number.c_str(), 0);
            text::DrawText(canvas, font, x - w / 2, y - h / 2, number.c_str(), white);
        }
    }
    // Clip is lifted before the title, which is drawn by DrawTitle within the view width anyway.
    canvas.ResetClip();
    // What is previewed: the name and the slots of each kind.
    std::ostringstream counts;
    counts << preview.name;
    // The title lists only the first five kinds, while Describe lists all kLineupKinds.
    for (int k = 0; k < 5; ++k) counts << "  " << kKindLetters[k] << " " << preview.count[k];
    DrawTitle(canvas, counts.str());
}

std::string LineupEditorScreen::Describe() const {
    std::ostringstream out;
    const Lineup& lineup = editor_.Edited();
    out << "lineup-file=" << editor_.fileNumber << " facing=" << editor_.facing
        << " scale=" << editor_.scale << " map=" << (editor_.Map() ? mapName_ : "none")
        << " lineup=" << GbkToUtf8(lineup.name) << " slots=";
    for (int k = 0; k < kLineupKinds; ++k) out << (k ? "," : "") << lineup.count[k];
    return out.str();
}

}  // namespace velmora::battle
