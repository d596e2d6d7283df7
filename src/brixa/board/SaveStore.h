#pragma once

#include <string>

#include "brixa/board/SavedGame.h"

// Where the saved game lives. The game writes it whole once per drop, the hand alone at a deal,
// the items' counts when they are refilled or spent, drops it when a game ends, and reads it
// back when the board is enabled. Each write reaches storage as one atomic write.
class SaveStore {
 public:
  virtual void Write(const SavedGame& game) = 0;
  virtual void WriteHand(const std::string& hand) = 0;
  virtual void WriteItems(const ItemCounts& items) = 0;
  virtual void WriteHighScore(int highScore) = 0;
  // The game is no longer restorable: board and hand are dropped, the score stays.
  virtual void Drop() = 0;
  // The stored game; its board text is empty when none is saved.
  virtual SavedGame Read() const = 0;

 protected:
  SaveStore() = default;
  SaveStore(const SaveStore&) = default;
  SaveStore& operator=(const SaveStore&) = default;
  ~SaveStore() = default;
};
