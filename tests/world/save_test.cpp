#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>

#include "data/crc32.h"
#include "data/tagged.h"
#include "world/tuning.h"
#include "world_test_util.h"

namespace velmora {
namespace {

using test::PutInt;
using test::ValueOffset;

class Saves : public test::WorldFiles {
  protected:
    // Scenario 1 with the player on King 1, a corps on the march and, if asked, a log.
    void StartCampaign(bool withLog) {
        World& w = W();
        std::string error;
        ASSERT_TRUE(w.LoadScenarioBytes(1, worldFile, &error)) << error;
        w.SetPlayerKing(1);
        Corps* c = w.NewCorps(2, 1);
        ASSERT_NE(c, nullptr);
        c->x = c->startX = 1000;
        c->y = c->startY = 600;
        c->goalX = 800;
        c->goalY = 620;
        c->money = 500;
        w.RecomputeCorps(2);
        w.RecomputeAll();
        w.Clock().tick = 7;
        w.Clock().nextEvent = 1;
        if (withLog) {
            w.AddLogEntry(Utf8ToGbk("董卓入京"));
            w.AddLogEntry("");
        }
    }
};

TEST_F(Saves, SaveLoadSaveGivesTheSameBytes) {
    for (bool withLog : {false, true}) {
        SCOPED_TRACE(withLog ? "with a log" : "without a log");
        ResetW();
        StartCampaign(withLog);
        std::vector<uint8_t> first = W().SaveBytes();
        ASSERT_TRUE(W().SaveGame(3));
        ResetW();
        ASSERT_TRUE(W().LoadGame(3)) << W().LastError();
        EXPECT_EQ(W().Scenario(), 1);
        EXPECT_EQ(W().PlayerKingId(), 1);
        EXPECT_EQ(W().Clock().tick, 7);
        EXPECT_EQ(W().EventLog().size(), withLog ? 4u : 0u);
        // The dated events of the saved scenario come back from the world file.
        EXPECT_EQ(W().DatedEventsCount(), 2);
        EXPECT_EQ(W().Year(), 196);
        EXPECT_EQ(W().SaveBytes(), first);
    }
}

TEST_F(Saves, AnEmptyLogStoresOnlyItsCount) {
    StartCampaign(false);
    std::vector<uint8_t> bytes = W().SaveBytes();
    size_t at = ValueOffset(bytes, "im_EventNum=");
    ASSERT_NE(at, std::string::npos);
    EXPECT_EQ(at + 4 + kSaveTrailerSize, bytes.size());  // then only the trailing block
}

TEST_F(Saves, TitleNamesScenarioDateAndRuler) {
    StartCampaign(false);
    EXPECT_EQ(GbkToUtf8(W().SaveTitle()), "曹操崛起:一百九十六年一月一日G1");
}

struct Damage {
    const char* name;
    void (*apply)(std::vector<uint8_t>* save);
    const char* reason = "";           // a part of the error, when the field must be named
    bool againstTheWorldFile = false;  // seen only when read with the scenario's events
};

// Puts v at the offset of a record field: the n-th data field of the key, then the field's offset.
void PutField(std::vector<uint8_t>* s, const char* key, size_t field, int32_t v, int n = 0) {
    PutInt(s, ValueOffset(*s, key, n) + field, v);
}

const Damage kDamages[] = {
    {"cut in half", [](std::vector<uint8_t>* s) { s->resize(s->size() / 2); }},
    {"last byte missing", [](std::vector<uint8_t>* s) { s->pop_back(); }},
    {"empty", [](std::vector<uint8_t>* s) { s->clear(); }},
    {"version 1", [](std::vector<uint8_t>* s) { PutInt(s, ValueOffset(*s, "iGAMEDATAVER="), 1); }},
    {"scenario 7",
     [](std::vector<uint8_t>* s) { PutInt(s, ValueOffset(*s, "im_CurrentDate="), 7); }},
    {"month 13", [](std::vector<uint8_t>* s) { PutInt(s, ValueOffset(*s, "im_Month="), 13); }},
    {"no player's King",
     [](std::vector<uint8_t>* s) { PutInt(s, ValueOffset(*s, "im_CurrentKing="), 0); }},
    {"the player's King is not among the Kings",
     [](std::vector<uint8_t>* s) { PutInt(s, ValueOffset(*s, "im_CurrentKing="), 200); }},
    {"241 generals",
     [](std::vector<uint8_t>* s) { PutInt(s, ValueOffset(*s, "im_GeneralsNum="), 241); }},
    {"more generals than stored",
     [](std::vector<uint8_t>* s) { PutInt(s, ValueOffset(*s, "im_GeneralsNum="), 5); }},
    {"general id 300",
     [](std::vector<uint8_t>* s) { PutInt(s, ValueOffset(*s, "dm_Generals=") + 4, 300); }},
    {"general id twice",
     [](std::vector<uint8_t>* s) { PutInt(s, ValueOffset(*s, "dm_Generals=", 1) + 4, 1); }},
    {"general status 9",
     [](std::vector<uint8_t>* s) { PutInt(s, ValueOffset(*s, "dm_Generals=") + 72, 9); }},
    {"17 neighbours",
     [](std::vector<uint8_t>* s) { PutInt(s, ValueOffset(*s, "dm_Town=") + 588, 17); }},
    {"town id out of order",
     [](std::vector<uint8_t>* s) { PutInt(s, ValueOffset(*s, "dm_Town=") + 4, 9); }},
    {"flag colour 40",
     [](std::vector<uint8_t>* s) { PutInt(s, ValueOffset(*s, "dm_King=") + 24, 40); }},
    {"corps of 41 generals",
     [](std::vector<uint8_t>* s) { PutInt(s, ValueOffset(*s, "dm_Crops=") + 388, 41); }},
    {"log line longer than the file",
     [](std::vector<uint8_t>* s) { PutInt(s, ValueOffset(*s, "dm_Event=") - 4, 1 << 20); }},
    {"log line size 0",
     [](std::vector<uint8_t>* s) { PutInt(s, ValueOffset(*s, "im_EventSize="), 0); }},
    {"next event beyond the events",
     [](std::vector<uint8_t>* s) { PutInt(s, ValueOffset(*s, "dm_GameData=") + 4, 3); }, "", true},
    {"tick 30", [](std::vector<uint8_t>* s) { PutInt(s, ValueOffset(*s, "dm_GameData="), 30); }},
    // Values outside what the rules can work with. The first was found by fuzzing: brains of
    // 1,177,681,920 were accepted and the MP recomputed from them overflowed.
    {"brains 1177681920",
     [](std::vector<uint8_t>* s) { PutField(s, "dm_Generals=", 216, 1177681920); },
     "brains = 1177681920 is outside 0..10000"},
    {"attack -1", [](std::vector<uint8_t>* s) { PutField(s, "dm_Generals=", 204, -1); }, "attack"},
    {"loyalty 101", [](std::vector<uint8_t>* s) { PutField(s, "dm_Generals=", 184, 101); },
     "loyalty"},
    {"stamina 2^30", [](std::vector<uint8_t>* s) { PutField(s, "dm_Generals=", 188, 1 << 30); },
     "stamina"},
    {"experience -5", [](std::vector<uint8_t>* s) { PutField(s, "dm_Generals=", 176, -5); },
     "experience"},
    {"a million soldiers",
     [](std::vector<uint8_t>* s) { PutField(s, "dm_Generals=", 112, 1000000); }, "soldier count"},
    {"work 14", [](std::vector<uint8_t>* s) { PutField(s, "dm_Generals=", 76, 14); }, "work"},
    {"general off the map",
     [](std::vector<uint8_t>* s) { PutField(s, "dm_Generals=", 92, 1 << 24); }, "position"},
    {"town money 1000000", [](std::vector<uint8_t>* s) { PutField(s, "dm_Town=", 28, 1000000); },
     "money = 1000000 is outside 0..999999"},
    {"town food -1", [](std::vector<uint8_t>* s) { PutField(s, "dm_Town=", 32, -1); }, "food"},
    {"population 2^31-1", [](std::vector<uint8_t>* s) { PutField(s, "dm_Town=", 24, 0x7FFFFFFF); },
     "population"},
    {"walls 101", [](std::vector<uint8_t>* s) { PutField(s, "dm_Town=", 36, 101); }, "defence"},
    {"reserve -3", [](std::vector<uint8_t>* s) { PutField(s, "dm_Town=", 60, -3); }, "reserve"},
    {"repute 500", [](std::vector<uint8_t>* s) { PutField(s, "dm_King=", 28, 500); }, "repute"},
    {"corps money -1", [](std::vector<uint8_t>* s) { PutField(s, "dm_Crops=", 48, -1); }, "money"},
    {"corps command 9", [](std::vector<uint8_t>* s) { PutField(s, "dm_Crops=", 44, 9); },
     "command"},
    {"corps goal off the map",
     [](std::vector<uint8_t>* s) { PutField(s, "dm_Crops=", 24, -100000); }, "goal"},
};

// After damage to a field the checksum is made to match again, so the damage reaches the reader
// of the field (a save cut short has no trailing block left and is read as an older save).
void Reseal(std::vector<uint8_t>* s) {
    if (s->size() < kSaveTrailerSize ||
        std::memcmp(s->data() + s->size() - kSaveTrailerSize, kSaveTrailerMagic, 8) != 0)
        return;
    const uint32_t crc = Crc32(0, s->data(), s->size() - 4);
    std::memcpy(s->data() + s->size() - 4, &crc, 4);
}

TEST_F(Saves, DamagedSavesFailAndLeaveTheWorldAsItWas) {
    StartCampaign(true);
    std::vector<uint8_t> good = W().SaveBytes();
    // A different state in the World, which no failed load may touch.
    ResetW();
    std::string error;
    ASSERT_TRUE(W().LoadScenarioBytes(2, worldFile, &error));
    W().AddLogEntry("before");
    std::vector<uint8_t> before = W().SaveBytes();
    for (const Damage& d : kDamages) {
        SCOPED_TRACE(d.name);
        std::vector<uint8_t> bad = good;
        d.apply(&bad);
        ASSERT_NE(bad, good);
        Reseal(&bad);
        error.clear();
        EXPECT_FALSE(W().LoadGameBytes(bad, worldFile, &error));
        EXPECT_FALSE(error.empty());
        EXPECT_EQ(error.find("checksum"), std::string::npos) << error;
        EXPECT_NE(error.find(d.reason), std::string::npos) << error;
        EXPECT_EQ(W().SaveBytes(), before);
        // The summary of the save screen refuses it the same way.
        ByteReader in(bad.data(), bad.size());
        SaveSummary summary;
        EXPECT_EQ(ReadSaveSummary(in, &summary, &error), d.againstTheWorldFile);
        EXPECT_FALSE(SaveIsNewer(summary));
    }
    // The good save still loads.
    EXPECT_TRUE(W().LoadGameBytes(good, worldFile, &error)) << error;
}

// Every byte of a save, each with one bit flipped in turn (a different bit from byte to byte),
// is refused: most flips only the checksum catches.
TEST_F(Saves, ASaveWithAnyBitFlippedIsRefused) {
    StartCampaign(true);
    const std::vector<uint8_t> good = W().SaveBytes();
    ResetW();
    std::string error;
    size_t refused = 0;
    for (size_t i = 0; i < good.size(); ++i) {
        std::vector<uint8_t> bad = good;
        bad[i] ^= static_cast<uint8_t>(1u << (i % 8));
        ByteReader save(bad.data(), bad.size()), world(worldFile.data(), worldFile.size());
        WorldState state;
        if (ReadSave(save, world, &state, &error)) {
            ADD_FAILURE() << "byte " << i << " of " << good.size() << " flipped still loads";
        } else {
            ++refused;
        }
    }
    EXPECT_EQ(refused, good.size());
    EXPECT_TRUE(W().LoadGameBytes(good, worldFile, &error)) << error;
}

// Saves made before the trailing block existed end after the event log; they load as they are.
TEST_F(Saves, ASaveWithoutTheChecksumStillLoads) {
    StartCampaign(true);
    const std::vector<uint8_t> saved = W().SaveBytes();
    ASSERT_EQ(std::memcmp(saved.data() + saved.size() - kSaveTrailerSize, kSaveTrailerMagic, 8), 0);
    const std::vector<uint8_t> older(saved.begin(), saved.end() - kSaveTrailerSize);
    ResetW();
    std::string error;
    ASSERT_TRUE(W().LoadGameBytes(older, worldFile, &error)) << error;
    EXPECT_EQ(W().SaveBytes(), saved);  // saved again, it gets the block
    ByteReader in(older.data(), older.size());
    SaveSummary summary;
    ASSERT_TRUE(ReadSaveSummary(in, &summary, &error)) << error;
    EXPECT_EQ(summary.format, 0);
    // Without the block, bytes after the log are damage, not something to skip.
    std::vector<uint8_t> extra = older;
    extra.push_back(0);
    EXPECT_FALSE(W().LoadGameBytes(extra, worldFile, &error));
}

// A save of a later format or version is refused, naming what it is, and not called damaged.
TEST_F(Saves, ASaveOfANewerFormatIsRefusedNamingIt) {
    StartCampaign(false);
    const std::vector<uint8_t> saved = W().SaveBytes();
    struct Case {
        const char* name;
        std::vector<uint8_t> bytes;
        const char* reason;
    };
    std::vector<uint8_t> format2 = saved;
    PutInt(&format2, format2.size() - 8, kSaveFormat + 1);
    std::vector<uint8_t> version3 = saved;
    PutInt(&version3, ValueOffset(version3, "iGAMEDATAVER="), 3);
    Reseal(&version3);
    const Case cases[] = {
        {"format 2", format2, "a save of format 2, made by a later version of the game"},
        {"version 3", version3, "a save of version 3, made by a later version of the game"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string error;
        EXPECT_FALSE(W().LoadGameBytes(c.bytes, worldFile, &error));
        EXPECT_EQ(error.rfind(c.reason, 0), 0u) << error;
        ByteReader in(c.bytes.data(), c.bytes.size());
        SaveSummary summary;
        EXPECT_FALSE(ReadSaveSummary(in, &summary, &error));
        EXPECT_TRUE(SaveIsNewer(summary));
    }
}

// The world data file is held to the same ranges, naming the field and the record.
TEST_F(Saves, AWorldFileWithAValueOutOfRangeIsRefused) {
    struct Case {
        const char* name;
        const char* key;
        size_t field;
        int32_t value;
        const char* reason;
    };
    const Case cases[] = {
        // Found by fuzzing: brains of 1,177,681,920 overflowed the MP recomputed from them.
        {"brains", "dm_Generals=", 216, 1177681920,
         "m_Generals 0: brains = 1177681920 is outside 0..10000"},
        {"speed", "dm_Generals=", 212, -7, "m_Generals 0: speed"},
        {"treasure value", "dm_Object=", 72, 1 << 20, "m_Object 0: value"},
        {"soldier price", "dm_Soldier=", 96, -1, "m_Soldier 0: "},
        {"top skill value", "dm_TopSkill=", 68, 1 << 30, "m_TopSkill 0: value"},
        {"dated event month", "dm_Date=", 28, 13, "m_Date 0: month"},
        {"town money", "dm_Town=", 28, 5000000, "m_Town 0: money"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<uint8_t> bad = worldFile;
        PutInt(&bad, ValueOffset(bad, c.key) + c.field, c.value);
        std::string error;
        EXPECT_FALSE(W().LoadScenarioBytes(0, bad, &error));
        EXPECT_NE(error.find(c.reason), std::string::npos) << error;
    }
}

TEST_F(Saves, ADamagedFileOnDiskReportsLoadDataErr) {
    StartCampaign(false);
    std::vector<uint8_t> bytes = W().SaveBytes();
    bytes.resize(bytes.size() - 10);
    dir.Write("User/gamedate.4", bytes);
    std::vector<uint8_t> before = W().SaveBytes();
    EXPECT_FALSE(W().LoadGame(4));
    EXPECT_TRUE(boxes.empty());  // the World shows nothing: the caller shows FailureText()
    EXPECT_EQ(W().FailureText(), "Load data err!");
    EXPECT_FALSE(W().LoadGame(5));
    EXPECT_EQ(W().FailureText(), "Open data file failed!");
    EXPECT_EQ(W().SaveBytes(), before);
}

// The listing reads every slot's file whole: a good save gives its title; a save cut short, a file
// of another program and a folder in a slot's place are told apart; empty slots are missing.
TEST_F(Saves, TheListingNamesEachSlotsStateAndTheGoodSavesTitle) {
    StartCampaign(false);
    ASSERT_TRUE(W().SaveGame(1));
    std::vector<uint8_t> cut = W().SaveBytes();
    cut.resize(cut.size() / 2);
    dir.Write("User/gamedate.2", cut);
    dir.Write("User/gamedate.3", "\x89PNG\r\n\x1a\n not a save at all");
    std::filesystem::create_directories(dir / "User/gamedate.5");
    EXPECT_EQ(SavePath(3), dir / "User/gamedate.3");
    EXPECT_EQ(SavePath(250), dir / "User/gamedate.100");

    const std::vector<SaveSlot> slots = ListSaves(0, 7);
    ASSERT_EQ(slots.size(), 7u);
    const SaveSlotState want[] = {SaveSlotState::kMissing, SaveSlotState::kValid,
                                  SaveSlotState::kDamaged, SaveSlotState::kDamaged,
                                  SaveSlotState::kMissing, SaveSlotState::kUnreadable,
                                  SaveSlotState::kMissing};
    for (int i = 0; i < 7; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(slots[i].slot, i);
        EXPECT_EQ(slots[i].state, want[i]);
        if (want[i] != SaveSlotState::kValid) {
            EXPECT_EQ(slots[i].title, "");
        }
    }
    EXPECT_EQ(slots[1].title, W().SaveTitle());
    EXPECT_FALSE(slots[1].title.empty());
}

TEST_F(Saves, SlotsClampToZeroAndOneHundred) {
    StartCampaign(false);
    ASSERT_TRUE(W().SaveGame(101));
    ASSERT_TRUE(W().SaveGame(-1));
    EXPECT_TRUE(std::filesystem::exists(dir / "User/gamedate.100"));
    EXPECT_TRUE(std::filesystem::exists(dir / "User/gamedate.0"));
    EXPECT_FALSE(std::filesystem::exists(dir / "User/gamedate.101"));
    EXPECT_FALSE(std::filesystem::exists(dir / "User/gamedate.-1"));
    ResetW();
    EXPECT_TRUE(W().LoadGame(150));
    EXPECT_TRUE(W().LoadGame(-5));
    // Nothing but the two slots and no temporary files were left behind.
    int files = 0;
    for (auto& e : std::filesystem::directory_iterator(dir / "User")) {
        (void)e;
        ++files;
    }
    EXPECT_EQ(files, 3);  // gamedata.dat and the two saves
}

TEST_F(Saves, ASaveThatCannotBeWrittenLeavesTheOldFile) {
    StartCampaign(false);
    ASSERT_TRUE(W().SaveGame(6));
    std::vector<uint8_t> old;
    ASSERT_TRUE(ReadWholeFile(dir / "User/gamedate.6", &old));
    // A folder where the temporary file would go makes the write fail, even for root.
    std::string temp = dir / ("User/gamedate.6.tmp" + std::to_string(getpid()));
    std::filesystem::create_directories(temp);
    W().AddLogEntry("later");
    EXPECT_FALSE(W().SaveGame(6));
    EXPECT_EQ(W().FailureText().rfind("Open file failed!", 0), 0u);
    std::vector<uint8_t> now;
    ASSERT_TRUE(ReadWholeFile(dir / "User/gamedate.6", &now));
    EXPECT_EQ(now, old);
}

// A slot that is a link is saved into the file it leads to; a FIFO in a slot's place is neither
// loaded nor replaced, and neither attempt blocks.
TEST_F(Saves, ASlotThroughALinkIsWrittenToItsTargetAndAFifoIsRefused) {
    namespace fs = std::filesystem;
    StartCampaign(false);
    fs::create_directories(dir / "elsewhere");
    fs::create_symlink(dir / "elsewhere/seven", dir / "User/gamedate.7");
    ASSERT_TRUE(W().SaveGame(7)) << W().LastError();
    EXPECT_TRUE(fs::is_symlink(dir / "User/gamedate.7"));
    EXPECT_TRUE(fs::is_regular_file(dir / "elsewhere/seven"));
    const std::vector<uint8_t> saved = W().SaveBytes();
    ResetW();
    ASSERT_TRUE(W().LoadGame(7)) << W().LastError();
    EXPECT_EQ(W().SaveBytes(), saved);

    const std::string fifo = dir / "User/gamedate.8";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    EXPECT_FALSE(W().LoadGame(8));
    EXPECT_TRUE(boxes.empty());  // the World shows nothing: the caller shows FailureText()
    EXPECT_EQ(W().FailureText(), "Open data file failed!\r\n" + fifo + " is not a regular file");
    EXPECT_EQ(W().SaveBytes(), saved);
    EXPECT_FALSE(W().SaveGame(8));
    EXPECT_EQ(W().FailureText(), "Open file failed!\r\n" + fifo + " is not a regular file");
    EXPECT_TRUE(fs::is_fifo(fifo));
}

TEST_F(Saves, AFolderThatCannotBeMadeIsNamedAndTheGameGoesOn) {
    StartCampaign(false);
    // A file stands where the player's folder should be.
    dir.Write("blocked", "x");
    WriteRegString("", "UserPath", dir / "blocked/saves");
    EXPECT_FALSE(W().SaveGame(2));
    EXPECT_TRUE(boxes.empty());  // the World shows nothing: the caller shows FailureText()
    EXPECT_EQ(W().FailureText().rfind("Open file failed!", 0), 0u);
    EXPECT_NE(W().FailureText().find(dir / "blocked/saves/ cannot be created"), std::string::npos)
        << W().FailureText();
    // With a folder that can be made, the next save works and makes it.
    WriteRegString("", "UserPath", dir / "new/saves");
    EXPECT_TRUE(W().SaveGame(2)) << W().LastError();
    EXPECT_TRUE(std::filesystem::exists(dir / "new/saves/gamedate.2"));
}

// Records stored shorter or longer than their structs.
TEST_F(Saves, ShortRecordsLoadWithAZeroTailAndLongOnesAreCut) {
    ByteWriter w;
    WriteTaggedInt(&w, "GAMEDATAVER", 1);
    WriteTaggedInt(&w, "m_ObjectNum", 2);
    Treasure t{};
    t.size = 60;
    t.id = 1;
    std::strcpy(t.name, "short");
    t.type = 1;  // at 68: beyond the 60 stored bytes
    t.value = 9;
    WriteTaggedData(&w, "m_Object", &t, 60);
    std::vector<uint8_t> longer(100, 0x55);
    Treasure t2{};
    t2.size = 100;
    t2.id = 2;
    t2.type = 2;
    t2.value = 4;
    std::memcpy(longer.data(), &t2, sizeof(t2));
    WriteTaggedData(&w, "m_Object", longer.data(), longer.size());
    for (const char* key : {"m_SoldierNum", "m_TopSkillNum", "m_LineupNum"})
        WriteTaggedInt(&w, key, 0);
    for (const char* key : {"m_GeneralsNum", "m_TownNum", "m_KingNum", "m_DateNum"})
        WriteTaggedInt(&w, key, 0);
    std::string error;
    ASSERT_TRUE(W().LoadScenarioBytes(0, w.Bytes(), &error)) << error;
    ASSERT_EQ(W().TreasuresCount(), 2);
    const Treasure* a = W().FindTreasure(1);
    EXPECT_STREQ(a->name, "short");
    EXPECT_EQ(a->type, 0);
    EXPECT_EQ(a->value, 0);
    EXPECT_EQ(a->size, 76);
    const Treasure* b = W().FindTreasure(2);
    EXPECT_EQ(b->type, 2);
    EXPECT_EQ(b->value, 4);
    // No scenario data: the date stays at the start of the era.
    EXPECT_EQ(W().Year(), 189);
}

TEST_F(Saves, AMissingWorldFileReportsOpenFileFailed) {
    std::filesystem::remove(dir / "User/gamedata.dat");
    EXPECT_FALSE(W().LoadScenario(0));
    EXPECT_TRUE(boxes.empty());  // the World shows nothing: the caller shows FailureText()
    EXPECT_EQ(W().FailureText().rfind("Open file failed!\r\ngamedata.dat was found neither in ", 0),
              0u)
        << W().FailureText();
    // The message names the folders searched.
    EXPECT_NE(W().FailureText().find(dir.Path() + " (the working directory)"), std::string::npos);
}

}  // namespace
}  // namespace velmora
