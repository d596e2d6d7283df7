#pragma once

#include <string>

#include "brixa/board/SaveStore.h"

// The saved game in the preferences, under the keys it has always had: "BOARD", "BLOCK_SPAWN",
// "SCORE", "HSCORE", "CONTINUE" (stored inverted), "Item_1" and "Item_2". Files written before the
// game kept its save in one struct load unchanged.
class PreferencesSaveStore final : public SaveStore {
 public:
  void Write(const SavedGame& game) override;
  void WriteHand(const std::string& hand) override;
  void WriteItems(const ItemCounts& items) override;
  void WriteHighScore(int highScore) override;
  void Drop() override;
  SavedGame Read() const override;
};
