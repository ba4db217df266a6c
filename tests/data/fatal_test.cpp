/*
 * Checks the fatal-error path and two text helpers. FatalError keeps only the first message of a
 * run and records it in the fixture's reports with a fixed note appended. It also sets an abort
 * flag that stays set, and keeps the bare message for FatalErrorMessage. ParseKeyValue and
 * CopyGbkField are checked case by case.
 */
#include "data/fatal.h"

#include <gtest/gtest.h>

#include "data/text.h"
#include "test_util.h"

namespace velmora {
namespace {

class Fatal : public test::DataState {};

// The second FatalError call adds no report, so only the "sgbk.glb" message appears.
TEST_F(Fatal, ReportedOnceWithTheNoteAndTheFlagStays) {
    EXPECT_FALSE(FatalAborted());
    FatalError("GLib:%s Not find!", "sgbk.glb");
    FatalError("FGDat %s Not find!", "djset.gda");
    // The reader records the error; showing it is the shell's.
    EXPECT_TRUE(boxes.empty());
    ASSERT_EQ(Reported().size(), 1u);
    EXPECT_EQ(Reported()[0],
              "GLib:sgbk.glb Not find!\r\r\nGame will abrot,Please check the file or working "
              "path.");
    EXPECT_EQ(TakeFatalErrorReport(), "");  // handed out once
    EXPECT_TRUE(FatalAborted());
    EXPECT_EQ(FatalErrorMessage(), "GLib:sgbk.glb Not find!");
}

// The name is 3,001 bytes. Cutting at 2,048 would keep only the lead byte of the 1,024th
// character, so that character is dropped whole.
TEST_F(Fatal, LongMessagesAreCutOnACharacterBoundary) {
    std::string name = "a";
    for (int i = 0; i < 1500; ++i) name += "\xD6\xD0";
    FatalError("%s", name.c_str());
    ASSERT_EQ(Reported().size(), 1u);
    EXPECT_EQ(FatalErrorMessage().size(), 2047u);  // 1 + 1,023 characters of two bytes
    EXPECT_EQ(FatalErrorMessage(), name.substr(0, 2047));
}

// The value starts after the "=" with its spaces skipped. It ends at the first "|" or "," after
// its first character, or at the end of the line.
TEST(ParseKeyValue, Rules) {
    struct Case {
        const char* line;
        const char* key;
        bool found;
        const char* value;
    };
    const Case cases[] = {
        {"name=  Hello|more,rest", "name", true, "Hello"},
        {"x name = a,b|c", "name", true, "a"},
        {"name=|x,y", "name", true, "|x"},  // a "|" at the start does not cut; "," then does
        {"name=,x|y", "name", true, ",x"},  // likewise ","
        {"name=", "name", true, ""},
        {"name x", "name", false, ""},
        {"other=1", "name", false, ""},
        {"key1=2 key=3", "key", true, "2 key=3"},  // the first occurrence of the key wins
    };
    for (const Case& c : cases) {
        std::string value = "unchanged";
        EXPECT_EQ(ParseKeyValue(c.line, c.key, &value), c.found) << c.line;
        if (c.found) {
            EXPECT_EQ(value, c.value) << c.line;
        }
    }
}

// Four bytes hold three bytes of text plus the terminator. "a" plus one character fits exactly.
// "ab" leaves one byte, too few for a two-byte character, so the character is dropped. A null
// source gives an empty string.
TEST(GbkText, CopyIntoAFixedFieldNeverSplitsACharacter) {
    char field[4];
    CopyGbkField(field, sizeof(field), "a\xD6\xD0\xD6\xD0");
    EXPECT_STREQ(field, "a\xD6\xD0");
    CopyGbkField(field, sizeof(field), "ab\xD6\xD0");
    EXPECT_STREQ(field, "ab");
    CopyGbkField(field, sizeof(field), nullptr);
    EXPECT_STREQ(field, "");
}

}  // namespace
}  // namespace velmora
