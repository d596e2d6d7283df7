#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "PieceSet.h"
#include "brixa/supply/BP_BlockPatternGroup.h"
#include "brixa/supply/DealingTable.h"

namespace balance {

// What every game of a run shares: the game's own catalogue (the one built into it) and its
// shapes in bitboard form.
struct GameData {
  std::shared_ptr<BP_BlockPatternGroup> catalogue;
  PieceSet pieces;
  // Colours a dealt piece draws from (the game's palette).
  static int ColorCount();
  bool Load(std::string& error);
};

struct LoadedTable {
  std::string name;
  DealingTable table;
};

LoadedTable BuiltInTable();
// Reads a "group_block" text from a file and checks it as the game does; false with `error`
// saying why (and, for a refused table, which entry) otherwise.
bool LoadTableFile(const std::string& path, const BP_BlockPatternGroup& catalogue,
                   LoadedTable& table, std::string& error);
// Checks a "group_block" text as the game does.
bool CheckTableText(std::string_view text, const BP_BlockPatternGroup& catalogue,
                    DealingTable& table, std::string& error);

// The first characters of an outside text, with control characters, quotes and backslashes
// escaped, for error messages.
std::string ShortEscaped(std::string_view text);

}  // namespace balance
