// The English copies of the pictures that carry words (Graphics/en/ of the built data tree): each
// holds its Chinese file's pictures at the same indices under the same names, so the screens find
// them alike; the pictures with words are painted anew and every other picture is the same.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "data/byte_io.h"
#include "graphics/image_library.h"
#include "graphics/interface_map.h"
#include "platform/gbk.h"

namespace velmora::graphics {
namespace {

const std::string kGraphics = VELMORA_BINARY_DIR "/data/Graphics/";

std::vector<uint8_t> ReadBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

// The stored bytes of a picture (its pixels as the file keeps them).
std::vector<uint8_t> Stored(const std::vector<uint8_t>& file, const ImageLibrary& library,
                            int index) {
    const ImageRecord* record = library.Record(index);
    const int64_t offset = library.DataOffset(index);
    if (!record || offset <= 0 || offset + record->dataSize > static_cast<int64_t>(file.size()))
        return {};
    return std::vector<uint8_t>(file.begin() + offset, file.begin() + offset + record->dataSize);
}

TEST(EnglishPictures, EveryPictureKeepsItsPlaceAndOnlyTheWordsChange) {
    if (!std::filesystem::exists(kGraphics + "en")) GTEST_SKIP() << "no built data";
    struct Case {
        const char* library;
        std::vector<const char*> withWords;     // painted anew in English
        std::vector<const char*> withoutWords;  // the same in both
    } cases[] = {
        {"NNel2Public.GLB", {"IDG_BTNOK", "IDG_BTNCANCELBIG", "IDG_BTNEXIT"}, {"IDG_BTNLEFT"}},
        {"SgMsgBK.GLB", {"IDG_TITEL_存储进度", "IDG_TITEL_选择君主"}, {"IDG_MSGTL"}},
        {"SgOption.GLB", {"IDG_OPTIONBK"}, {}},
        {"sgcraf.glb",
         {"IDG_BTNMAX", "IDG_BTNEATL", "IDG_BARTOWN", "IDG_BARKING", "IDG_DATE1"},
         {"IDG_MAP", "IDG_CROPSANI", "IDG_BTNLEFTTOWN"}},
        {"sgicon.glb", {"IDG_年龄", "IDG_兵", "IDG_刀兵"}, {"IDG_TXTBK", "IDG_ROWBK"}},
        {"sgWarSel.glb", {"IDG_单挑按钮", "IDG_全军冲锋按钮", "IDG_单挑"}, {"IDG_胜利"}},
        {"sgWarFrame.glb", {"IDG_TOPTIMER"}, {"IDG_SELECTCHAR"}},
        {"SgActBtnLib.glb",
         {"IDG_ICON大招", "IDG_SKILL_HUOJI"},
         {"IDG_CANCEL", "IDG_LINEUP_YULIN"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.library);
        const std::vector<uint8_t> zhBytes = ReadBytes(kGraphics + c.library);
        const std::vector<uint8_t> enBytes = ReadBytes(kGraphics + "en/" + c.library);
        ImageLibrary zh(c.library, zhBytes), en(c.library, enBytes);
        ASSERT_TRUE(zh.Ok()) << zh.Error();
        ASSERT_TRUE(en.Ok()) << en.Error();
        ASSERT_EQ(en.ImageCount(), zh.ImageCount());
        std::set<std::string> changed;
        for (int i = 0; i < zh.ImageCount(); ++i) {
            const ImageRecord* a = zh.Record(i);
            const ImageRecord* b = en.Record(i);
            ASSERT_EQ(a == nullptr, b == nullptr) << i;
            if (!a) continue;
            const std::string name = a->name;
            EXPECT_EQ(name, b->name) << i;
            EXPECT_EQ(a->Frames(), b->Frames()) << name;
            EXPECT_EQ(a->hotX, b->hotX) << name;
            EXPECT_EQ(a->hotY, b->hotY) << name;
            // A title is as wide as its words; every other picture keeps its size.
            if (name.rfind("IDG_TITEL_", 0) != 0) {
                EXPECT_EQ(a->width, b->width) << name;
                EXPECT_EQ(a->height, b->height) << name;
            }
            if (Stored(zhBytes, zh, i) != Stored(enBytes, en, i)) changed.insert(name);
        }
        for (const char* name : c.withWords) EXPECT_TRUE(changed.count(Gbk(name))) << name;
        for (const char* name : c.withoutWords) EXPECT_FALSE(changed.count(Gbk(name))) << name;
    }
}

// The menu's and the town's scenes: the same pictures and buttons; the buttons' pictures and
// tips in English.
TEST(EnglishPictures, TheScenesKeepTheirButtonsWithEnglishWordsAndTips) {
    if (!std::filesystem::exists(kGraphics + "en")) GTEST_SKIP() << "no built data";
    struct Case {
        const char* map;
        const char* chineseTip;
        const char* englishTip;
    } cases[] = {
        {"mainface.map", "新的征程", "New Campaign"},
        {"town1.map", "宴请：花钱粮恢复将领的体力", "Banquet: gold and food restore"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.map);
        InterfaceMap zh, en;
        DataFile zhFile, enFile;
        ASSERT_TRUE(zhFile.Open(kGraphics + c.map, OpenMode::kRead));
        ASSERT_TRUE(enFile.Open(kGraphics + "en/" + c.map, OpenMode::kRead));
        ASSERT_TRUE(zh.LoadFrom(zhFile));
        ASSERT_TRUE(en.LoadFrom(enFile));
        ASSERT_EQ(en.subImages.size(), zh.subImages.size());
        ASSERT_EQ(en.subAnimations.size(), zh.subAnimations.size());
        bool chineseTip = false, englishTip = false, picturesDiffer = false;
        for (size_t i = 0; i < zh.subAnimations.size(); ++i) {
            const std::string& a = zh.subAnimations[i].argument;
            const std::string& b = en.subAnimations[i].argument;
            chineseTip = chineseTip || a.find(Gbk(c.chineseTip)) != std::string::npos;
            englishTip = englishTip || b.find(c.englishTip) != std::string::npos;
            // Nothing but ASCII in the English buttons' texts.
            for (char ch : b) EXPECT_GE(static_cast<unsigned char>(ch), 0x20) << b;
            for (char ch : b) EXPECT_LT(static_cast<unsigned char>(ch), 0x7F) << b;
        }
        for (size_t i = 0; i < zh.subImages.size(); ++i)
            picturesDiffer = picturesDiffer || zh.subImages[i].pixels != en.subImages[i].pixels;
        EXPECT_TRUE(chineseTip);
        EXPECT_TRUE(englishTip);
        EXPECT_TRUE(picturesDiffer);
    }
}

// The videos with words: the same frames of the same size (an uncompressed file of the same
// length), the words drawn anew.
TEST(EnglishPictures, TheVideosWithWordsHaveEnglishCopiesOfTheSameShape) {
    const std::string movies = VELMORA_BINARY_DIR "/data/Movies/";
    if (!std::filesystem::exists(movies + "en")) GTEST_SKIP() << "no built data";
    for (const char* video : {"welcome.avi", "win.avi", "over.avi"}) {
        SCOPED_TRACE(video);
        const std::vector<uint8_t> zh = ReadBytes(movies + video);
        const std::vector<uint8_t> en = ReadBytes(movies + "en/" + video);
        ASSERT_FALSE(zh.empty());
        EXPECT_EQ(en.size(), zh.size());
        EXPECT_NE(en, zh);
    }
    // The logo has no words: no English copy.
    EXPECT_FALSE(std::filesystem::exists(movies + "en/kxLogo.avi"));
}

}  // namespace
}  // namespace velmora::graphics
