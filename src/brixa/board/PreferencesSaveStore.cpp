/*
 * Maps the saved game onto DataManager's separate values, one setter or getter per field. Write
 * and Read cover the same fields, so a new field has to be added to both or it is lost on reload.
 */
#include "brixa/board/PreferencesSaveStore.h"

#include <cstddef>

#include "common/DataManager.h"

void PreferencesSaveStore::Write(const SavedGame& game) {
  // One write: every value of the save reaches storage together.
  const DataManager::Batch batch;
  // The batch object lives until the function returns, so the setters called inside WriteItems run
  // within it too.
  DataManager::SetBoardData(game.board);
  DataManager::SetBlockSpawn(game.hand);
  DataManager::SetCanContinue(game.canContinue);
  WriteItems(game.items);
  DataManager::SetHScore(game.highScore);
  DataManager::SetScore(game.score);
}

void PreferencesSaveStore::WriteHand(const std::string& hand) { DataManager::SetBlockSpawn(hand); }

void PreferencesSaveStore::WriteItems(const ItemCounts& items) {
  for (std::size_t i = 0; i < items.size(); ++i) {
    // Stored items are numbered from 1, so items[0] is item 1.
    DataManager::SetItemCount(static_cast<int>(i) + 1, items[i]);
  }
}

void PreferencesSaveStore::WriteHighScore(int highScore) { DataManager::SetHScore(highScore); }

void PreferencesSaveStore::Drop() {
  // Read then returns an empty board text, which means no saved game; scores and item counts are
  // left alone.
  DataManager::SetBoardData("");
  DataManager::SetBlockSpawn("");
  // At once: a kill from here on starts a new game.
  DataManager::Flush();
}

SavedGame PreferencesSaveStore::Read() const {
  SavedGame game;
  game.board = DataManager::BoardData();
  game.hand = DataManager::BlockSpawn();
  game.score = DataManager::Score();
  game.highScore = DataManager::HScore();
  game.canContinue = DataManager::CanContinue();
  for (std::size_t i = 0; i < game.items.size(); ++i) {
    game.items[i] = DataManager::ItemCount(static_cast<int>(i) + 1);
  }
  return game;
}
