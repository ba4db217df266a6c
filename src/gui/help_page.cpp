/*
 * Builds and shows the help pages of the four playing screens. Pages holds each topic's sheets as
 * UTF-8 lines; HelpSheets turns them into GBK lines, or, in English, into wrapped lines from the
 * language texts while keeping the same sheet count. HelpPage keeps those sheets and the current
 * index, draws one sheet inside the dialog frame and turns sheets on keys and clicks. ShowHelp
 * runs a page modally and records it in the shared overlays for the duration, so CurrentHelpPage
 * can find it.
 */
#include "gui/help_page.h"

#include <algorithm>
#include <cstdio>
#include <string>

#include "data/language.h"
#include "data/language_texts.h"
#include "graphics/canvas.h"
#include "gui/interface_sound.h"
#include "gui/overlays.h"
#include "gui/shared_parts.h"
#include "platform/gbk.h"
#include "platform/platform.h"
#include "shell/main_window.h"
#include "text/font_library.h"
#include "text/rich_text.h"

namespace velmora::gui {
namespace {

// Headings are written in this colour; the other lines in the frame's dark ink.
constexpr const char* kHeading = "@RGB(150,40,20)";

using Sheet = std::vector<const char*>;

// The pages, in UTF-8; a line starting with '#' is a heading.
std::vector<Sheet> Pages(HelpTopic topic) {
    // Each topic returns its sheets, one inner list per sheet: the map, town and battle topics
    // have two sheets each and the war council has one. The number of sheets here also sets how
    // many English pages HelpSheets looks up.
    switch (topic) {
        case HelpTopic::kStrategicMap:
            return {
                {
                    "#双键风格（默认）",
                    "左键单击己方军团：选中它；在地图上拖出方框也能框选",
                    "右键单击：命令选中的军团——",
                    "    点敌方军团＝迎战，点城池＝进军占领，点空地＝行军到那里",
                    "左键按住他国的城池或军团：显示它的情况，松开即消失",
                    "左键单击己方城池：选中它；双击：进入城池画面",
                    "#单键风格（游戏菜单“选项”里的单键风格）",
                    "选中军团后，左键单击目标即下达命令，军团随之取消选中",
                    "右键按住城池或军团：显示它的情况；右键单击空地：取消选中",
                    "#命令的回应",
                    "下达命令时响起马嘶，目标处出现一个收拢的圆圈",
                    "选中正在行军的军团时，一串小点标出它要走的路，",
                    "    路的尽头的圆圈就是它的目标",
                },
                {
                    "#下方的栏",
                    "小地图：单击即把视野移到那里",
                    "城池列表：单击选中该城并移过去；双击进入城池画面",
                    "军团列表：单击选中该军团；双击把视野移到它那里",
                    "右侧面板：选中的城池、军团或君主的主要数字",
                    "#按键",
                    "Esc 或右上角的菜单按钮：游戏菜单（存档、读档、选项、离开）",
                    "P：暂停或继续，暂停时日期旁显示 ||；读档后先暂停",
                    "空格：收起最上面的一条消息",
                    "鼠标移到画面边缘：卷动地图",
                    "F1：本帮助    F9：截图    Alt+Enter：全屏或窗口",
                    "关闭窗口或 Alt+F4：先询问，离开的战局存为自动存档",
                    "#时间",
                    "打开城池画面、对话框或本帮助时，时间停止",
                },
            };
        case HelpTopic::kTownScreen:
            return {
                {
                    "#城中的建筑（单击即对下方显示的将领下令）",
                    "徵兵（刀兵、枪兵、弓箭兵、投石车、弩车）：花钱招募，数天后入预备兵",
                    "出征：选将领、俘虏和钱粮，组成军团离城",
                    "太守府：赏赐将领（提高忠诚）、分配宝物、更换太守",
                    "买卖粮食：以金钱买粮，或卖粮换钱",
                    "招降俘虏：派将领劝降城中俘虏",
                    "搜寻人才、搜寻宝物：花 1000 金，数天后回报",
                    "宴请：花钱粮恢复将领的体力（体力已满时不收钱）",
                    "筑城、治水、开发、训练：花 1000 金，数天后提高城防、",
                    "    治水、开发度或将领的训练度",
                    "#将领正在做事时",
                    "先问是否取消他当前的工作，再下新的命令",
                },
                {
                    "#下方的栏",
                    "左边：城池的数字；中间：当前将领的能力与状态",
                    "头像下的左右箭头：换一位将领，数字和命令都随之而换",
                    "单击头像：从城中将领里挑选一位",
                    "上一行（城中预备兵）：单击给将领一名士兵，双击给满",
                    "下一行（将领的士兵）：单击还给城中一名，双击全部还回",
                    "“×”表示该将领不能带这种兵",
                    "城池按钮：双击列出君主的所有城池",
                    "#按键",
                    "Esc 或右下角的按钮：回到地图",
                    "右上角的菜单按钮：游戏菜单（存档、读档、选项、离开）",
                    "空格：收起最上面的一条消息    F1：本帮助",
                },
            };
        case HelpTopic::kWarCouncil:
            return {
                {
                    "#军议：两军对阵",
                    "左边是我方将领，右边是敌方将领；单击头像选中",
                    "不能单挑的将领（体力或士气不足）头像上写明原因",
                    "#按钮",
                    "单挑：选中的我方将领向选中的敌将挑战，对方可以拒绝",
                    "拒绝单挑：本场战事不再接受敌方的单挑",
                    "全军冲锋：选出出战的将领（至多五位），进入战场",
                    "撤退：先询问，确认后放弃这场战事，算作战败",
                    "#轮流",
                    "画面中间的一行写着第几战、轮到哪一方",
                    "一方没有能作战的将领时，战事结束",
                    "#按键",
                    "Esc：询问是否撤退    F1：本帮助",
                },
            };
        case HelpTopic::kBattle:
            return {
                {
                    "#选择",
                    "左键单击己方部队：选中它（按住 Shift 加选）",
                    "左键拖出方框：选中框内的己方部队",
                    "A 连按两次或 Ctrl+A：选中全部己方部队",
                    "Z 连按两次或 Ctrl+Z：选中与第一个选中部队同类的部队",
                    "#编队",
                    "Ctrl+1..9：把选中的部队编为第 1..9 队",
                    "1..9：选中该队；连按两次把视野移到该队",
                    "#命令",
                    "双键风格：右键单击地面＝移动，单击敌人＝攻击",
                    "单键风格：左键单击地面或敌人即下令，右键取消选择",
                    "按住 Shift 下令：把命令排在原有命令之后",
                    "下令处会出现移动标记",
                    "F5：在双键风格和单键风格之间切换",
                    "鼠标移到画面边缘：卷动战场；单击小地图：移到那里",
                },
                {
                    "#右下的命令板",
                    "没有选中时：各将领的头像（单击即选中他），和撤退按钮",
                    "选中将领时：大招、阵法、阵法方向三页，以及移到他那里",
                    "阵法：整队为所选阵形；阵法方向：阵形朝向八个方向之一",
                    "选中士兵时：后退、攻击、停止",
                    "#大招与计时槽",
                    "底栏中间的计时槽随时间充满；充满后，气值够的将领",
                    "    才能使用大招",
                    "点大招图标后，在战场上单击目标；光标表明是否够得着",
                    "右键取消瞄准",
                    "#胜负",
                    "一方部队全部离场或覆灭即分胜负",
                    "将领士气崩溃时，他的士兵会逃向己方的撤退点",
                    "#按键",
                    "Esc 或撤退按钮：询问是否撤退（撤退算作战败）",
                    "右上角的菜单按钮：游戏菜单    F1：本帮助",
                },
            };
    }
    // A topic value outside the enum gives no sheets, so SheetCount is 0 and the page shows only
    // its title and footer.
    return {};
}

}  // namespace

// Each title comes from ScreenText under its key, with the Chinese text as the fallback argument.
std::string HelpTitle(HelpTopic topic) {
    switch (topic) {
        case HelpTopic::kStrategicMap:
            return ScreenText("HELP_MAP", "帮助：战略地图");
        case HelpTopic::kTownScreen:
            return ScreenText("HELP_TOWN", "帮助：城池");
        case HelpTopic::kWarCouncil:
            return ScreenText("HELP_COUNCIL", "帮助：军议");
        case HelpTopic::kBattle:
            return ScreenText("HELP_BATTLE", "帮助：战场");
    }
    // An unknown topic gets an empty title.
    return std::string();
}

namespace {

// The key of a page's English text: "HELP_MAP_1" for the map's first page.
std::string PageKey(HelpTopic topic, size_t page) {
    // Indexed by the enum's value, so this order must match HelpTopic's: kTownScreen (1) with page
    // index 1 gives "HELP_TOWN_2".
    static const char* const kTopics[] = {"MAP", "TOWN", "COUNCIL", "BATTLE"};
    return std::string("HELP_") + kTopics[static_cast<int>(topic)] + "_" + std::to_string(page + 1);
}

// An English page: its text's lines ("\n" between them, "#" before a heading), each wrapped at
// spaces to the page's width; a wrapped line goes on indented.
std::vector<std::string> EnglishSheet(HelpTopic topic, size_t page) {
    const int font = text::GetDefaultFonts().tooltip;
    // Leaves 68 pixels of margin out of the 600-wide page, so lines wrap at 532 pixels.
    constexpr int kTextWidth = HelpPage::kWidth - 68;
    const std::string text = LanguageText(PageKey(topic, page));
    std::vector<std::string> lines;
    size_t start = 0;
    // Uses <= so the text after the last '\n' is also taken. An empty text gives one empty line,
    // and a text ending in '\n' gives a trailing empty line.
    while (start <= text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        std::string line = text.substr(start, end - start);
        start = end + 1;
        const bool heading = !line.empty() && line[0] == '#';
        // The '#' only marks a heading and is dropped before wrapping, so it never appears on
        // screen.
        if (heading) line.erase(0, 1);
        const std::string wrapped = text::WrapText(font, kTextWidth, line.c_str()).text;
        size_t from = 0;
        // WrapText separates its wrapped lines with "@r", and each piece becomes its own sheet
        // line. For "#Keys", wrapped into "Esc closes@rthe page", the lines are "Esc closes" and "
        // the page", both with the heading colour in front.
        for (bool first = true; from <= wrapped.size(); first = false) {
            size_t at = wrapped.find("@r", from);
            if (at == std::string::npos) at = wrapped.size();
            std::string part = wrapped.substr(from, at - from);
            if (!first) part = "    " + part;
            lines.push_back(heading ? kHeading + part : part);
            // Skips the two characters of "@r". At the end, at equals the size, so from passes the
            // size and the loop stops.
            from = at + 2;
        }
    }
    return lines;
}

}  // namespace

std::vector<std::vector<std::string>> HelpSheets(HelpTopic topic) {
    std::vector<std::vector<std::string>> sheets;
    // English sheets are numbered by Pages, so each topic needs a language text for every page
    // index it has there.
    if (English()) {
        for (size_t page = 0; page < Pages(topic).size(); ++page)
            sheets.push_back(EnglishSheet(topic, page));
        return sheets;
    }
    for (const Sheet& page : Pages(topic)) {
        std::vector<std::string> lines;
        for (const char* line : page) {
            // A heading keeps its colour mark-up outside the GBK conversion, and the '#' is
            // skipped by converting from line + 1.
            if (line[0] == '#') {
                lines.push_back(kHeading + Utf8ToGbk(line + 1));
            } else {
                lines.push_back(Utf8ToGbk(line));
            }
        }
        sheets.push_back(std::move(lines));
    }
    return sheets;
}

// The sheets are built once, when the page is constructed, and are not rebuilt while it is open.
HelpPage::HelpPage(HelpTopic topic) : topic_(topic), sheets_(HelpSheets(topic)) {}

void HelpPage::Open(MainWindow* window) {
    Dialog::Open(window);
    // Without a window or canvas, the page is centred on 640 by 480.
    const int cw = window && window->GetCanvas() ? window->GetCanvas()->Width() : 640;
    const int ch = window && window->GetCanvas() ? window->GetCanvas()->Height() : 480;
    // Centres the frame: an 800 by 600 canvas puts it at left (800-600)/2 = 100 and top
    // (600-440)/2 = 80.
    SetRect((cw - kWidth) / 2, (ch - kHeight) / 2, kWidth, kHeight);
    // Every opening starts again at the first sheet.
    sheet_ = 0;
}

void HelpPage::Turn(int delta) {
    // With no sheets the upper bound is max(-1, 0) = 0, so sheet_ stays 0. From sheet 0 with delta
    // -1 the clamp gives 0, which also plays no click.
    const int next = std::clamp(sheet_ + delta, 0, std::max(SheetCount() - 1, 0));
    if (next != sheet_) PlayClick();
    sheet_ = next;
}

void HelpPage::DrawBackground(graphics::Canvas& canvas, int, int) {
    DrawDialogBackground(canvas, 0, 0, Width() - 1, Height() - 1, 0);
    const graphics::Pixel ink = canvas.MakeColour(40, 30, 20);
    const graphics::Pixel faint = canvas.MakeColour(110, 90, 60);
    const int large = text::GetDefaultFonts().large;
    const int font = text::GetDefaultFonts().tooltip;
    const std::string title = HelpTitle(topic_);
    int tw = 0, th = 0;
    text::MeasureText(large, &tw, &th, title.c_str());
    text::DrawText(canvas, large, (Width() - tw) / 2, 22, title.c_str(), ink);
    canvas.HLine(30, Width() - 31, 48, faint);
    // Guards the index when SheetCount is 0.
    if (sheet_ < SheetCount()) {
        const std::vector<std::string>& lines = sheets_[static_cast<size_t>(sheet_)];
        // Only the first 19 lines of a sheet are drawn. The last one starts at y = 58 + 18*18 =
        // 382, above the footer rule at Height() - 40 = 400.
        const int count = std::min(static_cast<int>(lines.size()), kMostLines);
        for (int i = 0; i < count; ++i)
            text::DrawText(canvas, font, 34, 58 + i * kLineStep,
                           lines[static_cast<size_t>(i)].c_str(), ink);
    }
    // snprintf truncates a footer longer than 95 bytes rather than overrunning the buffer.
    char footer[96];
    if (SheetCount() > 1) {
        std::snprintf(footer, sizeof(footer),
                      ScreenText("HELP_PAGES", "第 %d/%d 页   ←→ 翻页   Esc、回车或 F1 关闭"),
                      sheet_ + 1, SheetCount());
    } else {
        // The caption goes through "%s", so any '%' in the translated text is printed as it is and
        // not read as a format.
        std::snprintf(footer, sizeof(footer), "%s",
                      ScreenText("HELP_CLOSE", "Esc、回车或 F1 关闭"));
    }
    canvas.HLine(30, Width() - 31, Height() - 40, faint);
    text::DrawText(canvas, font, 34, Height() - 32, footer, faint);
}

void HelpPage::OnKeyPress(int key, int, uint32_t) {
    switch (key) {
        case platform::kKeyEscape:
        case platform::kKeyReturn:
        case platform::kKeyF1:
            // Any of the three close keys ends the modal loop with result 0.
            EndModal(0);
            break;
        case platform::kKeyLeft:
        case platform::kKeyUp:
        case 33:  // Page Up
            Turn(-1);
            break;
        case platform::kKeyRight:
        case platform::kKeyDown:
        case 34:  // Page Down
        // Space turns forward, like Right, Down and Page Down.
        case platform::kKeySpace:
            Turn(1);
            break;
        default:
            break;
    }
}

// A click turns to the next sheet, and closes the page on the last.
bool HelpPage::OnLButtonDown(uint32_t, int, int) {
    // On a sheet before the last, the click turns forward; on the last sheet, or when there are no
    // sheets, it closes the page.
    if (sheet_ + 1 < SheetCount()) {
        Turn(1);
    } else {
        EndModal(0);
    }
    // Every left click returns true, whatever its position.
    return true;
}

// A right click closes the page from any sheet.
bool HelpPage::OnRButtonDown(uint32_t, int, int) {
    EndModal(0);
    return true;
}

void ShowHelp(HelpTopic topic) {
    MainWindow* window = MainWindow::Get();
    // Needs both a main window and a focus screen to show over.
    if (!window || !window->FocusScreen()) return;
    HelpPage page(topic);
    // The previous page pointer is saved and put back afterwards, so a page opened while another
    // is shown leaves the outer one recorded when it closes.
    HelpPage* outer = TheOverlays().helpPage;
    TheOverlays().helpPage = &page;
    // The page lives on this stack frame, so the overlay pointer is valid only until DoModal
    // returns and is restored on the next line.
    page.DoModal(window->FocusScreen(), false);
    TheOverlays().helpPage = outer;
}

// Returns whatever the overlays record, which during ShowHelp is the page being shown.
HelpPage* CurrentHelpPage() {
    return TheOverlays().helpPage;
}

}  // namespace velmora::gui
