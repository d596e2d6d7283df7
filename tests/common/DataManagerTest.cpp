/*
 * Pins down how DataManager keeps the player's data: defaults, keys, encodings and the moment a
 * write reaches storage. Preferences::Entries and HasPendingChanges show the store in memory,
 * while Preferences::Reset drops that memory so the next read shows what was flushed. Settings
 * flush at once, the score and a raised high score do so unless a batch is open, and the other
 * setters leave their write pending until a later flush takes it along.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "common/DataManager.h"
#include "engine/Preferences.h"
#include "support/EngineFixture.h"

using engine::Preferences;

namespace {
// These overloads turn each property into text so that one table can hold them all. The type stays
// visible: an int zero gives 0, a float zero gives 0.000000.
std::string Text(bool v) { return v ? "true" : "false"; }
std::string Text(int v) { return std::to_string(v); }
std::string Text(float v) { return std::to_string(v); }
// The quotes make an empty string show up as a pair of quotes. Pass a std::string here: a bare
// literal would pick the bool overload, because a pointer converts to bool before it converts to a
// class.
std::string Text(const std::string& v) { return '"' + v + '"'; }

// What the store holds under a key: its type and value, or "absent".
std::string Stored(const std::string& key) {
  // The type is put before the value, so a number stored under the wrong type fails the comparison
  // even when the value matches.
  for (const Preferences::Entry& e : Preferences::Entries()) {
    if (e.key != key) continue;
    switch (e.type) {
      case Preferences::Type::Int:
        return "int " + std::to_string(e.intValue);
      case Preferences::Type::Float:
        return "float " + std::to_string(e.floatValue);
      case Preferences::Type::String:
        return "text " + e.stringValue;
    }
  }
  // Keeps a missing key apart from a stored zero, which reads as "int 0".
  return "absent";
}

using DataManagerTest = EngineFixture;
}  // namespace

TEST_F(DataManagerTest, FreshInstallReadsDefaultsWithoutStoringThem) {
  struct Case {
    const char* property;
    std::function<std::string()> read;
    std::string expected;
  };
  const std::vector<Case> cases = {
      {"IsSoundOn", [] { return Text(DataManager::IsSoundOn()); }, "true"},
      {"IsLightOn", [] { return Text(DataManager::IsLightOn()); }, "true"},
      {"Score", [] { return Text(DataManager::Score()); }, "0"},
      {"HScore", [] { return Text(DataManager::HScore()); }, "0"},
      {"BoardData", [] { return Text(DataManager::BoardData()); }, "\"\""},
      {"BlockSpawn", [] { return Text(DataManager::BlockSpawn()); }, "\"\""},
      {"CanContinue", [] { return Text(DataManager::CanContinue()); }, "true"},
      {"NumberPlay", [] { return Text(DataManager::NumberPlay()); }, "0"},
      {"ListBlockGroup", [] { return Text(DataManager::ListBlockGroup()); }, "\"\""},
      {"AppPromotionData", [] { return Text(DataManager::AppPromotionData()); }, "\"\""},
      {"DelayFullBanner", [] { return Text(DataManager::DelayFullBanner()); }, Text(60.0f)},
      {"isShowBanner", [] { return Text(DataManager::isShowBanner()); }, "true"},
      {"PercentShowStart", [] { return Text(DataManager::PercentShowStart()); }, Text(0.0f)},
      {"PercentShowCross", [] { return Text(DataManager::PercentShowCross()); }, Text(0.0f)},
      {"ShowCross", [] { return Text(DataManager::ShowCross()); }, "0"},
      {"Item_1", [] { return Text(DataManager::ItemCount(1)); }, "1"},
      {"Item_2", [] { return Text(DataManager::ItemCount(2)); }, "1"},
  };
  for (const Case& c : cases) EXPECT_EQ(c.read(), c.expected) << c.property;
  // Looked at after all the getters have run, so one that saved its default would leave an entry
  // here.
  EXPECT_TRUE(Preferences::Entries().empty()) << "reading never writes";
  EXPECT_FALSE(Preferences::HasPendingChanges());
}

// Each setter's key, stored type and encoding, and whether the write reaches storage at once
// (it then survives dropping the in-memory store; an unflushed one does not).
TEST_F(DataManagerTest, SettersStoreUnderTheirKeysAndFlushOnlyWhereTheyMust) {
  struct Case {
    const char* what;
    std::function<void()> write;
    std::string key;
    std::string stored;
    bool flushed;
  };
  // CONTINUE is stored inverted: 1 means the continue is spent and 0 that it is left, so a zero
  // and a missing key both read as available.
  const std::vector<Case> cases = {
      {"sound off", [] { DataManager::SetIsSoundOn(false); }, "SOUND", "int 0", true},
      {"sound on", [] { DataManager::SetIsSoundOn(true); }, "SOUND", "int 1", true},
      {"dark theme", [] { DataManager::SetIsLightOn(false); }, "LIGHT", "int 0", true},
      {"score", [] { DataManager::SetScore(42); }, "SCORE", "int 42", true},
      {"high score", [] { DataManager::SetHScore(7); }, "HSCORE", "int 7", true},
      {"board", [] { DataManager::SetBoardData("b"); }, "BOARD", "text b", false},
      {"hand", [] { DataManager::SetBlockSpawn("h"); }, "BLOCK_SPAWN", "text h", false},
      {"continue spent", [] { DataManager::SetCanContinue(false); }, "CONTINUE", "int 1", false},
      {"continue left", [] { DataManager::SetCanContinue(true); }, "CONTINUE", "int 0", false},
      {"launches", [] { DataManager::SetNumberPlay(3); }, "NumberPlay", "int 3", false},
      {"dealing", [] { DataManager::SetListBlockGroup("g"); }, "GROUP_BLOCK", "text g", false},
      {"promotion", [] { DataManager::SetAppPromotionData("p"); }, "APP_PROMOTION", "text p",
       false},
      {"ad delay", [] { DataManager::SetDelayFullBanner(30.5f); }, "DelayFullBanner",
       "float " + std::to_string(30.5f), false},
      {"banner off", [] { DataManager::SetIsShowBanner(false); }, "SHOW_BANNER", "int 0", true},
      {"start share", [] { DataManager::SetPercentShowStart(0.25f); }, "PercentShowStart",
       "float " + std::to_string(0.25f), false},
      {"cross share", [] { DataManager::SetPercentShowCross(0.5f); }, "PercentShowCross",
       "float " + std::to_string(0.5f), false},
      {"cross button", [] { DataManager::SetShowCross(1); }, "ShowCross", "int 1", false},
      {"item 2", [] { DataManager::SetItemCount(2, 0); }, "Item_2", "int 0", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Preferences::DeleteAll();
    // DeleteAll alone would leave the old values in storage, and the Reset below would bring them
    // back. Flushing the deletion also starts the case with nothing pending, so the later check
    // sees the setter's own effect.
    ASSERT_TRUE(Preferences::Flush());
    c.write();
    EXPECT_EQ(Stored(c.key), c.stored);
    EXPECT_EQ(Preferences::HasPendingChanges(), !c.flushed);
    // Memory has to be checked before this line, which discards it. The board case goes from "text
    // b" to "absent", while the score case reads "int 42" both times.
    Preferences::Reset();
    EXPECT_EQ(Stored(c.key), c.flushed ? c.stored : "absent");
  }
}

TEST_F(DataManagerTest, HighScoreNeverGoesDownAndOnlyARiseFlushes) {
  DataManager::SetHScore(50);
  // The board write does not flush, so it serves as a marker: a flush made by the calls below
  // would clear the pending state.
  DataManager::SetBoardData("pending");
  for (int lowerOrEqual : {50, 10, -1}) {
    DataManager::SetHScore(lowerOrEqual);
    EXPECT_EQ(DataManager::HScore(), 50);
    EXPECT_TRUE(Preferences::HasPendingChanges()) << "no flush for " << lowerOrEqual;
  }
  // A flush writes the whole store, not just the key that caused it, so the board goes to storage
  // with the 51.
  DataManager::SetHScore(51);
  EXPECT_EQ(DataManager::HScore(), 51);
  EXPECT_FALSE(Preferences::HasPendingChanges()) << "a rise flushes, taking the board along";
}

TEST_F(DataManagerTest, StoredFlagValuesReadByTheirOwnRules) {
  struct Case {
    const char* key;
    int stored;
    std::function<bool()> read;
    bool expected;
  };
  // The value 2 separates the rules. Sound and light are on for exactly 1, so 2 reads as off; the
  // banner is off for exactly 0, so 2 reads as shown; the continue is left for exactly 0, so 2
  // reads as spent.
  const std::vector<Case> cases = {
      {"SOUND", 2, DataManager::IsSoundOn, false},
      {"SOUND", 0, DataManager::IsSoundOn, false},
      {"LIGHT", 2, DataManager::IsLightOn, false},
      {"LIGHT", 1, DataManager::IsLightOn, true},
      {"SHOW_BANNER", 2, DataManager::isShowBanner, true},
      {"SHOW_BANNER", 0, DataManager::isShowBanner, false},
      {"CONTINUE", 0, DataManager::CanContinue, true},
      {"CONTINUE", 1, DataManager::CanContinue, false},
      {"CONTINUE", 2, DataManager::CanContinue, false},
  };
  for (const Case& c : cases) {
    // Written straight to the store, because the setters take a bool and could not produce a 2.
    Preferences::SetInt(c.key, c.stored);
    EXPECT_EQ(c.read(), c.expected) << c.key << " = " << c.stored;
  }
}

// Inside a batch the score and the high score wait for its end, nested batches for the
// outermost; what storage holds is read afresh (pending writes dropped, as a kill drops them).
TEST_F(DataManagerTest, BatchHoldsTheGameFlushesUntilItsEnd) {
  // Outside a batch this flushes at once, so storage starts from a known score.
  DataManager::SetScore(1);
  {
    // The batch lasts as long as this object, so it needs a name: an unnamed temporary would end
    // at its own semicolon, before the writes below.
    const DataManager::Batch drop;
    DataManager::SetBoardData("mid-drop");
    DataManager::SetScore(2);
    {
      const DataManager::Batch inner;
      DataManager::SetHScore(9);
    }
    EXPECT_TRUE(Preferences::HasPendingChanges()) << "the inner batch does not flush";
    // Replaces the 2 while it is still waiting, so the flush at the end of the batch stores 3.
    DataManager::SetScore(3);
  }
  EXPECT_FALSE(Preferences::HasPendingChanges());
  // Drops memory, so the three values below come from storage and show that the board, score and
  // high score went out together.
  Preferences::Reset();
  EXPECT_EQ(DataManager::BoardData(), "mid-drop");
  EXPECT_EQ(DataManager::Score(), 3);
  EXPECT_EQ(DataManager::HScore(), 9);

  // Killed before the batch ends: none of it is stored.
  DataManager::BeginBatch();
  DataManager::SetBoardData("torn");
  DataManager::SetScore(4);
  // Plays the part of the kill. A Batch object would not do here, since leaving its scope ends the
  // batch normally and flushes.
  Preferences::Reset();
  // The batch was begun by hand and has no object to end it, so it is cleared here. The pending
  // writes are already gone, so nothing of it can reach storage.
  DataManager::ResetBatch();
  // Board and score still belong to the same finished batch, "mid-drop" with 3; a flush at
  // SetScore(4) would have stored "torn" with 4.
  EXPECT_EQ(DataManager::BoardData(), "mid-drop");
  EXPECT_EQ(DataManager::Score(), 3);
}

// A setting the player presses reaches storage at once, batch or not.
TEST_F(DataManagerTest, SettingsFlushAtOnceEvenInABatch) {
  const std::vector<std::function<void()>> settings = {
      [] { DataManager::SetIsSoundOn(false); },
      [] { DataManager::SetIsLightOn(false); },
      [] { DataManager::SetIsShowBanner(false); },
  };
  const DataManager::Batch batch;
  for (const auto& press : settings) {
    press();
    // Checked while the batch is still open, because its end flushes too and would hide a setting
    // that had waited.
    EXPECT_FALSE(Preferences::HasPendingChanges());
  }
}
