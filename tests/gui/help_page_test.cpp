// The help pages: every topic has its sheets, and every sheet fits the page.
#include "gui/help_page.h"

#include <gtest/gtest.h>

#include "platform/gbk.h"

namespace velmora::gui {
namespace {

// The width of a GBK line in the 12-pixel font, mark-up left out: 12 pixels a two-byte
// character, 6 a single byte.
int LineWidth(const std::string& line) {
    std::string text = line;
    if (text.rfind("@RGB(", 0) == 0) text.erase(0, text.find(')') + 1);
    int width = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        if (static_cast<unsigned char>(text[i]) >= 0x80) {
            width += 12;
            ++i;
        } else {
            width += 6;
        }
    }
    return width;
}

TEST(HelpPages, EveryTopicHasSheetsThatFitThePage) {
    for (HelpTopic topic : {HelpTopic::kStrategicMap, HelpTopic::kTownScreen,
                            HelpTopic::kWarCouncil, HelpTopic::kBattle}) {
        SCOPED_TRACE(static_cast<int>(topic));
        EXPECT_FALSE(HelpTitle(topic).empty());
        const auto sheets = HelpSheets(topic);
        ASSERT_FALSE(sheets.empty());
        for (const auto& sheet : sheets) {
            EXPECT_FALSE(sheet.empty());
            EXPECT_LE(static_cast<int>(sheet.size()), HelpPage::kMostLines);
            for (const std::string& line : sheet)
                EXPECT_LE(LineWidth(line), HelpPage::kWidth - 2 * 34) << GbkToUtf8(line);
        }
    }
}

// Both mouse styles, the control groups, the formations, the skills and their gauge are on the
// battle's page.
TEST(HelpPages, TheBattlePageCoversItsControls) {
    std::string all;
    for (const auto& sheet : HelpSheets(HelpTopic::kBattle))
        for (const std::string& line : sheet) all += GbkToUtf8(line) + "\n";
    for (const char* word : {"双键风格", "单键风格", "Ctrl+1..9", "阵法", "大招", "计时槽", "F5"})
        EXPECT_NE(all.find(word), std::string::npos) << word;
}

TEST(HelpPages, SheetsTurnWithinTheirCount) {
    HelpPage page(HelpTopic::kStrategicMap);
    ASSERT_EQ(page.SheetCount(), 2);
    page.Turn(1);
    EXPECT_EQ(page.Sheet(), 1);
    page.Turn(1);
    EXPECT_EQ(page.Sheet(), 1);
    page.Turn(-5);
    EXPECT_EQ(page.Sheet(), 0);
}

}  // namespace
}  // namespace velmora::gui
