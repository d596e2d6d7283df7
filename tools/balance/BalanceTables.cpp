/*
 * Supplies what a run needs before any game is played: the embedded catalogue with its shapes, and
 * dealing tables that are built in or read from a file. LoadTableFile reads the text and hands it
 * to CheckTableText, which parses it against the catalogue and turns each kind of refusal into a
 * message. The catalogue therefore has to be loaded before a file can be checked.
 */
#include "BalanceTables.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "brixa/supply/PatternCatalogue.h"
#include "scenes/EmbeddedCatalogue.h"
#include "scenes/Theme.h"

namespace balance {

namespace {
// A dealing table is a short text; anything much longer is not one.
constexpr std::uintmax_t kMaxTableBytes = 1 << 20;
}  // namespace

int GameData::ColorCount() { return static_cast<int>(PiecePalette().size()); }

bool GameData::Load(std::string& error) {
  catalogue = std::make_shared<BP_BlockPatternGroup>();
  PatternCatalogue::GroupPatterns(PatternCatalogue::ParsePatterns(EmbeddedPatternCatalogue()),
                                  *catalogue);
  return pieces.Build(*catalogue, error);
}

LoadedTable BuiltInTable() { return {"built-in", DealingTable::BuiltIn()}; }

// The limit counts input bytes, not output: 40 control bytes become 160 characters plus the dots.
std::string ShortEscaped(std::string_view text) {
  constexpr std::size_t kKeep = 40;
  std::string out;
  for (std::size_t i = 0; i < text.size() && i < kKeep; ++i) {
    // Unsigned, so that a byte of 0x80 or more prints as two hex digits instead of a sign-extended
    // value.
    const auto c = static_cast<unsigned char>(text[i]);
    if (c == '\\' || c == '"' || c == '\'') {
      out += '\\';
      out += static_cast<char>(c);
    } else if (c < 0x20 || c >= 0x7F) {
      char code[8];
      std::snprintf(code, sizeof code, "\\x%02X", c);
      out += code;
    } else {
      out += static_cast<char>(c);
    }
  }
  if (text.size() > kKeep) out += "...";
  return out;
}

// Writes the table only when the text is accepted, and the error only when it is not.
bool CheckTableText(std::string_view text, const BP_BlockPatternGroup& catalogue,
                    DealingTable& table, std::string& error) {
  DealingTableRead read = DealingTable::Read(text, &catalogue);
  switch (read.outcome) {
    case DealingTableRead::Outcome::Accepted:
      table = std::move(read.table);
      return true;
    case DealingTableRead::Outcome::Empty:
      error = "the table is empty (the game would keep its built-in table)";
      return false;
    case DealingTableRead::Outcome::NotAnObject:
      error = "the table is not a JSON object (the game would keep its built-in table)";
      return false;
    case DealingTableRead::Outcome::Refused:
      error = "the game refuses this table: " + read.error;
      return false;
  }
  return false;
}

bool LoadTableFile(const std::string& path, const BP_BlockPatternGroup& catalogue,
                   LoadedTable& table, std::string& error) {
  std::error_code ec;
  const std::uintmax_t size = std::filesystem::file_size(path, ec);
  std::ifstream file(path, std::ios::binary);
  // The error code is tested before the size, because a failed file_size returns the largest value
  // and would be reported as too long.
  if (ec || !file) {
    error = path + ": cannot read the file";
    return false;
  }
  if (size > kMaxTableBytes) {
    error = path + ": too long for a dealing table";
    return false;
  }
  std::ostringstream text;
  text << file.rdbuf();
  if (!CheckTableText(text.str(), catalogue, table.table, error)) {
    error = path + ": " + error;
    return false;
  }
  // Set only after the check passed; the stem drops the folder and last extension, so
  // "runs/a.b.json" is named "a.b".
  table.name = std::filesystem::path(path).stem().string();
  return true;
}

}  // namespace balance
