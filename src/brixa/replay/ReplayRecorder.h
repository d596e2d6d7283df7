#pragma once

#include <span>
#include <string>
#include <string_view>

#include "brixa/board/BoardRules.h"
#include "brixa/replay/ReplayText.h"

// The replay of the game in progress, kept as its text and grown by one line per event. The
// text is saved with the game after every drop (in the same write), so a game that is quit and
// restored goes on with the same replay; the restored hand is logged again, with the colours
// it shows now.
class ReplayRecorder {
 public:
  ReplayRecorder() { _text.reserve(kReserve); }

  // A new game on an empty board (or, for a game whose history is unknown, on `board` with
  // `score`).
  void Begin(const ReplayText::Header& header);
  void BeginFrom(const ReplayText::Header& header, int score, const BoardRules& board);
  // Takes a saved log back. True when it reads and its moves give exactly this board and
  // score; otherwise the log is started again from this board and score, so what is recorded
  // from here on still replays.
  bool Resume(std::string_view saved, const ReplayText::Header& header, int score,
              const BoardRules& board);

  // A hand: slot i shows shapes[i] ("" for a placed slot) in colour colours[i].
  void Hand(std::span<const std::string> shapes, std::span<const int> colours);
  void Drop(int slot, int row, int col);
  void Item(int item);
  void Continue();
  // The game is over with this score: `finished` is the log with its end line.
  void End(int score, std::string& finished) const;

  bool active() const { return !_text.empty(); }
  const std::string& text() const { return _text; }
  void Clear() { _text.clear(); }

 private:
  // Enough for a long game without growing (a drop is six bytes).
  static constexpr std::size_t kReserve = 16 * 1024;
  std::string _text;
};
