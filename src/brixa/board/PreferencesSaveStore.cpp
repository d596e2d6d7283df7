#include "brixa/board/PreferencesSaveStore.h"

#include "common/DataManager.h"

void PreferencesSaveStore::Write(const SavedGame& game) {
  // One write: every value of the save reaches storage together.
  const DataManager::Batch batch;
  DataManager::SetBoardData(game.board);
  DataManager::SetBlockSpawn(game.hand);
  DataManager::SetCanContinue(game.canContinue);
  DataManager::SetHScore(game.highScore);
  DataManager::SetScore(game.score);
}

void PreferencesSaveStore::WriteHand(const std::string& hand) { DataManager::SetBlockSpawn(hand); }

void PreferencesSaveStore::WriteHighScore(int highScore) { DataManager::SetHScore(highScore); }

void PreferencesSaveStore::Drop() {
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
  return game;
}
