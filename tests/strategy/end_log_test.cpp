// The ending's log in English: an entry longer than the log's width is broken at spaces into
// lines that keep its colour and indent, so nothing runs past the log's right edge.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../text/text_test_util.h"
#include "strategy/campaign_end_screen.h"

namespace velmora::strategy {
namespace {

// Latin letters 4 pixels wide in slot S.
class EndLogLines : public text::test::TextTest {
  protected:
    void SetUp() override {
        text::test::TextTest::SetUp();
        Load(text::kFontSlotS, text::test::MarkerFont(8, 4));
    }
};

TEST_F(EndLogLines, LongEntriesBreakAndKeepTheirLead) {
    struct Case {
        int width;
        std::vector<std::string> log;
        std::vector<std::string> want;
    };
    const Case cases[] = {
        // Short entries and empty ones stay as they are.
        {100,
         {"@RGB(250,250,10) Chronicle", "", "    Cao Cao takes Xiapi"},
         {"@RGB(250,250,10) Chronicle", "", "    Cao Cao takes Xiapi"}},
        // A long one: its lines start with the indent, and the colour goes on the next line.
        {56, {"    aaaa bbbb cccc dddd"}, {"    aaaa bbbb", "    cccc dddd"}},
        {40, {"@RGB(1,2,3)ab cd ef gh ij"}, {"@RGB(1,2,3)ab cd ef", "@RGB(1,2,3)gh ij"}},
        // Colour commands inside the body stay where they are.
        {36, {"  ab @RGB(5,5,5)cd ef"}, {"  ab @RGB(5,5,5)cd", "  ef"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.log.front());
        EXPECT_EQ(WrapLogLines(c.log, text::kFontSlotS, c.width), c.want);
    }
}

}  // namespace
}  // namespace velmora::strategy
