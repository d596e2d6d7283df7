// The two item buttons on the real game scene: the question, the rewarded video, the use, the
// overlay once spent, and the counts across a new game and a restored one.
#include <gtest/gtest.h>

#include <string>

#include "common/BasePopup.h"
#include "common/ConfirmPopup.h"
#include "common/DataManager.h"
#include "engine/Preferences.h"
#include "support/ShellScene.h"

namespace {
using Format = AdNetworkA::Format;
using Event = StandInAdNetworkA::Event;

class BP_PanelItemTest : public ShellScene {
 protected:
  static bool OverlayShown(int id) { return Item(id)->objectDisable->activeSelf(); }
  static std::string Popup() {
    auto* popup = dynamic_cast<ConfirmPopup*>(BasePopup::CurrentPopup());
    if (popup == nullptr || !popup->gameObject()->activeInHierarchy()) return "";
    return popup->textTitle->text() + ": " + popup->textMessage->text();
  }
  // Presses the item, says yes, and plays the video to the end or closes it early.
  void UseItem(const char* button, bool watchToTheEnd) {
    Press(button);
    ASSERT_EQ(Popup(), "USE ITEM: Watch a small video to use this item?");
    Press("ButtonYes");
    Fire(Format::Rewarded, Event::Opened);
    if (watchToTheEnd) Fire(Format::Rewarded, Event::Reward);
    Fire(Format::Rewarded, Event::Closed);
    Step();
  }
};
}  // namespace

TEST_F(BP_PanelItemTest, AFreshInstallShowsBothItemsAvailable) {
  Press("ButtonPlay");
  for (int id : {1, 2}) {
    EXPECT_EQ(Item(id)->numberItem, 1) << id;
    EXPECT_FALSE(OverlayShown(id)) << id;
  }
}

// Item 1 deals a new hand at score 0; item 2 empties the middle rows and columns. Either way
// the use is spent and shown, and a further press does nothing.
TEST_F(BP_PanelItemTest, AWatchedVideoSpendsTheItemAndItActs) {
  MakeRewardedReady();
  Press("ButtonPlay");
  RunSeconds(0.5f);
  BP_GameController* board = Board();
  board->numberBlockDrop = 2;  // as after two drops of the hand
  UseItem("ButtonItem1", true);
  EXPECT_EQ(Item(1)->numberItem, 0);
  EXPECT_EQ(DataManager::ItemCount(1), 0);
  EXPECT_TRUE(OverlayShown(1));
  EXPECT_EQ(board->numberBlockDrop, 0) << "a whole new hand";
  for (int slot = 0; slot < 3; ++slot) EXPECT_NE(board->spawnedBlocks[slot].Get(), nullptr);

  ASSERT_TRUE(NetworkA()->CompleteLoad(Format::Rewarded, true));
  Step();
  for (int r = 0; r < 9; ++r) {
    for (int c = 0; c < 9; ++c) board->_boardCells(r, c) = 2;
  }
  board->_score = 40;
  UseItem("ButtonItem2", true);
  EXPECT_TRUE(OverlayShown(2));
  int empty = 0;
  for (int r = 0; r < 9; ++r) {
    for (int c = 0; c < 9; ++c) empty += board->_boardCells(r, c) == 0 ? 1 : 0;
  }
  EXPECT_EQ(empty, 45) << "rows and columns 3 to 5";
  EXPECT_EQ(board->_score, 40) << "the bomb gives no points";

  // Spent: a press asks nothing.
  Press("ButtonItem2");
  EXPECT_EQ(Popup(), "");
}

// A use reaches storage at once with what it did, in one write: a process ended right after
// (no quit, no drop, no other save) restores the spent use with its new hand or emptied cross.
TEST_F(BP_PanelItemTest, AUsedItemIsStoredAtOnceWithItsEffect) {
  for (const int id : {1, 2}) {
    SCOPED_TRACE(id);
    TearDown();
    SetUp();
    MakeRewardedReady();
    Press("ButtonPlay");
    RunSeconds(0.5f);
    BP_GameController* board = Board();
    // The top and bottom thirds filled but for the last column; the middle rows stay free.
    for (int r = 0; r < 9; ++r) {
      for (int c = 0; c < 8; ++c) board->_boardCells(r, c) = r >= 3 && r <= 5 ? 0 : 2;
    }
    board->SaveData();  // as after a drop: the board before the item is stored
    UseItem(id == 1 ? "ButtonItem1" : "ButtonItem2", true);
    EXPECT_FALSE(engine::Preferences::HasPendingChanges());
    const std::string shownBoard = board->BoardText();
    const std::string shownHand = board->HandText();

    ReopenOnTheSameData();
    Press("ButtonPlay");
    EXPECT_EQ(Item(id)->numberItem, 0);
    EXPECT_EQ(Item(3 - id)->numberItem, 1);
    EXPECT_EQ(Board()->BoardText(), shownBoard);
    EXPECT_EQ(Board()->HandText(), shownHand);
  }
}

// A video closed before its reward leaves the item as it was, with the notice; no video ready
// at all gives the other notice.
TEST_F(BP_PanelItemTest, ASkippedOrMissingVideoLeavesTheItem) {
  Press("ButtonPlay");
  Press("ButtonItem1");
  Press("ButtonYes");
  EXPECT_EQ(Popup(), "Notice: Video not available now. Wait a second and Try again!");
  Press("ButtonYes");

  MakeRewardedReady();
  UseItem("ButtonItem1", false);
  EXPECT_EQ(Popup(), "Notice: you have to watch until ending video");
  EXPECT_EQ(Item(1)->numberItem, 1);
  EXPECT_FALSE(OverlayShown(1));
}

// A restored game keeps a spent item; a new game refills both.
TEST_F(BP_PanelItemTest, ASpentItemStaysSpentInARestoredGameUntilANewOne) {
  MakeRewardedReady();
  Press("ButtonPlay");
  RunSeconds(0.5f);
  UseItem("ButtonItem1", true);
  Board()->SaveData();
  engine::Preferences::Flush();

  // A new process on the same data: the loading scene's start-up, then Play restores.
  ReopenOnTheSameData();
  Press("ButtonPlay");
  EXPECT_EQ(Item(1)->numberItem, 0) << "read back from storage";
  EXPECT_TRUE(OverlayShown(1));
  EXPECT_FALSE(OverlayShown(2));

  Press("ButtonPause");
  Press("ButtonRestart");
  EXPECT_EQ(Item(1)->numberItem, 1);
  EXPECT_FALSE(OverlayShown(1));
}

// A count of 0 stored before the scene is built shows the overlay from the start.
TEST_F(BP_PanelItemTest, AStoredZeroShowsTheOverlayAtOnce) {
  DataManager::SetItemCount(2, 0);
  engine::Preferences::Flush();
  ReopenOnTheSameData();
  EXPECT_EQ(Item(2)->numberItem, 0);
  EXPECT_TRUE(OverlayShown(2));
  EXPECT_FALSE(OverlayShown(1));
}
