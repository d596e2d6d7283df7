#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "brixa/board/BoardRules.h"
#include "brixa/daily/DailyDate.h"

// A replay: everything needed to watch a game again, as a small text anyone can share.
//
//   brixa replay 1                 format version
//   build 1.0.0                    the build that played it
//   tables 8c2f01d3                fingerprint of the dealing table and the pattern catalogue
//   seed 2776869873                the seed of the game's deal
//   mode daily 2026-12-25          or "mode classic"
//   start 40 0:0:...;...           optional: a game that began on a saved board and score
//   h 33938.2 13e.0 -              a new hand: per slot a shape code and its colour, "-" empty
//   0 3 4                          a drop: slot, row and column of the piece's top-left cell
//   i 1                            an item: 1 changes the hand (a hand line follows), 2 the bomb
//   c                              the continue
//   end 1234                       the game is over with this score
//
// A shape code is the piece's rows and columns (one digit each, 1 to 9) and then its cells row
// by row as bits, the first cell the highest bit, in hexadecimal digits padded with zero bits
// at the end: the 3 by 3 corner "1:0:0\n1:0:0\n1:1:1" is "33938" (cells 100 100 111 and three
// padding bits: 1001 0011 1000), a single cell is "118". Lines end with "\n".
//
// Every game has one; a drop adds six bytes and a hand about twenty-five, so a game of 500 drops
// stays near 7 KB.
namespace ReplayText {

inline constexpr int kVersion = 1;
inline constexpr std::size_t kMaxBytes = 1 << 20;
inline constexpr std::size_t kMaxEvents = 200000;
inline constexpr int kMaxColours = 10;
inline constexpr int kMaxShapeSide = 9;

enum class Mode { Classic, Daily };

struct Header {
  std::string build;
  std::uint32_t tables = 0;
  std::uint64_t seed = 0;
  Mode mode = Mode::Classic;
  DailyDate date;  // a daily's day
};

// One slot of a hand: its shape text ("" for an empty slot) and colour index.
struct Slot {
  std::string shape;
  int colour = 0;
  friend bool operator==(const Slot&, const Slot&) = default;
};
using Hand = std::array<Slot, 3>;

struct Event {
  enum class Kind : std::uint8_t { Deal, Drop, Item, Continue };
  Kind kind = Kind::Drop;
  int slot = 0;  // Drop: slot; Item: item number; Hand: index into Replay::hands
  int row = 0;
  int col = 0;
  int line = 0;  // its line in the text, for errors
};

struct Replay {
  Header header;
  bool hasStart = false;
  int startScore = 0;
  BoardRules startBoard;
  std::vector<Hand> hands;
  std::vector<Event> events;
  std::optional<int> endScore;
};

// FNV-1a (32 bits) of the dealing table text, a line feed and the catalogue text.
std::uint32_t Fingerprint(std::string_view dealingTable, std::string_view catalogue);

// The writer: each call appends its lines to `out`.
void AppendHeader(const Header& header, std::string& out);
void AppendStart(int score, const BoardRules& board, std::string& out);
void AppendHand(const Hand& hand, std::string& out);
void AppendDrop(int slot, int row, int col, std::string& out);
void AppendItem(int item, std::string& out);
void AppendContinue(std::string& out);
void AppendEnd(int score, std::string& out);

// The shape code of a shape text; false when the text is not a shape or too large.
bool ShapeCode(std::string_view shapeText, std::string& out);

// Reads a whole replay. Anything that is not exactly the format above (another version,
// damage, truncation, too large, values out of range) is refused with one line in `error`,
// never a crash. Moves are not played here: ReplayGame checks them.
bool Parse(std::string_view text, Replay& out, std::string& error);

// The header alone (the first five lines), for a quick look at a replay file.
bool ParseHeader(std::string_view text, Header& out, std::string& error);

}  // namespace ReplayText
