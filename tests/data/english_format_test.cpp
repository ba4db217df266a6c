// Numbers, dates and plurals of the English texts.
#include "data/english_format.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

namespace velmora {
namespace {

// The last case is the int64 minimum, whose magnitude is one more than the largest int64, so it
// checks that grouping copes with a value that cannot be negated within its own type.
TEST(EnglishFormat, NumbersTakeCommasBetweenThousands) {
    const std::pair<int64_t, const char*> cases[] = {
        {0, "0"},
        {7, "7"},
        {999, "999"},
        {1000, "1,000"},
        {12000, "12,000"},
        {123456, "123,456"},
        {1234567, "1,234,567"},
        {-3400, "-3,400"},
        {-999, "-999"},
        {std::numeric_limits<int64_t>::min(), "-9,223,372,036,854,775,808"},
    };
    for (const auto& [n, want] : cases) EXPECT_EQ(FormatNumber(n), want) << n;
}

// 11, 12, 13, 111 and 112 end in 1, 2 or 3 yet take "th", so the suffix has to look at the last
// two digits, not only the last one. A negative number takes the suffix of its magnitude (-1 gives
// "-1st"), and 0 takes "th".
TEST(EnglishFormat, OrdinalsTakeTheirSuffixes) {
    const std::pair<int64_t, const char*> cases[] = {
        {1, "1st"},     {2, "2nd"},     {3, "3rd"},     {4, "4th"},   {10, "10th"}, {11, "11th"},
        {12, "12th"},   {13, "13th"},   {21, "21st"},   {22, "22nd"}, {23, "23rd"}, {100, "100th"},
        {101, "101st"}, {111, "111th"}, {112, "112th"}, {0, "0th"},   {-1, "-1st"},
    };
    for (const auto& [n, want] : cases) EXPECT_EQ(Ordinal(n), want) << n;
}

// Only 1 takes the singular; 0 and -1 take the plural. The count goes through the same comma
// grouping (1200 gives "1,200"). Words ending in x, s, sh or ch add "es", a final y becomes "ies",
// and "axe" only adds "s". The three-argument form uses the plural it is given.
TEST(EnglishFormat, CountsUseTheSingularForExactlyOne) {
    struct Case {
        int64_t n;
        const char* singular;
        const char* want;
    };
    const Case cases[] = {
        {1, "soldier", "1 soldier"},  {2, "soldier", "2 soldiers"},
        {0, "soldier", "0 soldiers"}, {1200, "soldier", "1,200 soldiers"},
        {-1, "day", "-1 days"},       {3, "day", "3 days"},
        {2, "ally", "2 allies"},      {2, "treasure", "2 treasures"},
        {4, "axe", "4 axes"},         {2, "box", "2 boxes"},
        {2, "arch", "2 arches"},      {2, "bush", "2 bushes"},
        {2, "pass", "2 passes"},      {1, "pass", "1 pass"},
    };
    for (const Case& c : cases) EXPECT_EQ(CountOf(c.n, c.singular), c.want) << c.want;
    EXPECT_EQ(CountOf(1, "man", "men"), "1 man");
    EXPECT_EQ(CountOf(3, "man", "men"), "3 men");
    EXPECT_EQ(Plural(""), "");
}

// Each part is written out with its label, and no leading zeros are added to month or day.
TEST(EnglishFormat, DatesNameYearMonthAndDayOfTheGamesCalendar) {
    EXPECT_EQ(FormatDate(190, 1, 3), "Year 190, Month 1, Day 3");
    EXPECT_EQ(FormatDate(208, 12, 30), "Year 208, Month 12, Day 30");
    EXPECT_EQ(FormatMonth(184, 7), "Year 184, Month 7");
    EXPECT_EQ(FormatYear(280), "Year 280");
}

// Text up to the first space is kept, followed by the next letter and a period. A single word, or
// a space with nothing after it, comes back unchanged.
TEST(EnglishFormat, ShortNamesKeepTheSurnameAndTheInitial) {
    EXPECT_EQ(ShortName("Dong Zhuo"), "Dong Z.");
    EXPECT_EQ(ShortName("Zhuge Liang"), "Zhuge L.");
    EXPECT_EQ(ShortName("Luoyang"), "Luoyang");
    EXPECT_EQ(ShortName("Cao "), "Cao ");
    EXPECT_EQ(ShortName(""), "");
}

// Runs of spaces become one, and both ends are trimmed. Spaces before "," "?" "!" ")" are dropped,
// as are spaces after "(", after a line break, and on both sides of "@r". "@RGB(" keeps its
// spaces.
TEST(EnglishFormat, ReportsJoinedFromPiecesAreTidied) {
    struct Case {
        const char* joined;
        const char* tidy;
    };
    const Case cases[] = {
        {"Xiapi is struck by  a revolt ", "Xiapi is struck by a revolt"},
        {" Cao Cao died at  Xuchang", "Cao Cao died at Xuchang"},
        {"Report:  @r Guan Yu agrees to serve !", "Report:@rGuan Yu agrees to serve!"},
        {"Zhang Liao  is busy  , again ?\r\n  Cancel (1,000 gold ) ",
         "Zhang Liao is busy, again?\r\nCancel (1,000 gold)"},
        // Mark-up keeps its commands: "@RGB(" is not a line break, and its space stays.
        {"@RGB(250,100,100) Cheat: @RGB(50,160,250)Luoyang",
         "@RGB(250,100,100) Cheat: @RGB(50,160,250)Luoyang"},
        {"", ""},
        {"   ", ""},
    };
    for (const Case& c : cases) EXPECT_EQ(TidySpaces(c.joined), c.tidy) << c.joined;
}

}  // namespace
}  // namespace velmora
