#pragma once

#include <array>
#include <string>

#include "brixa/board/BoardRules.h"
#include "brixa/pieces/ShapeText.h"
#include "brixa/replay/ReplayText.h"

// A replay's game played on the board rules alone: the board, the hand, the score and whether
// the game is over, event by event. It is how a replay is checked before anything is shown
// (a move that does not fit, a piece that is not in the hand, help in a daily), and what a
// replay's final state is.
class ReplayGame {
 public:
  // Rows emptied by the continue, rows and columns emptied by the bomb (as the board does).
  static constexpr int kContinueRows = 3;
  static constexpr int kBombFirst = 3;
  static constexpr int kBombLast = 5;

  explicit ReplayGame(const ReplayText::Replay& replay, int paletteSize = ReplayText::kMaxColours);

  // Plays the next event; false with `error` set when it cannot happen in this game.
  bool Step(std::string& error);
  // Plays every event and checks the end line; false at the first fault.
  bool PlayAll(std::string& error);
  bool Done() const { return _next >= _replay.events.size(); }
  std::size_t next() const { return _next; }

  const BoardRules& board() const { return _board; }
  int score() const { return _score; }
  const ReplayText::Hand& hand() const { return _hand; }
  // No piece of the hand fits anywhere (and the hand is not empty).
  bool gameOver() const { return _gameOver; }

 private:
  bool Fail(const ReplayText::Event& event, const std::string& message, std::string& error) const;
  void UpdateGameOver();

  const ReplayText::Replay& _replay;
  int _paletteSize;
  std::size_t _next = 0;
  BoardRules _board;
  int _score = 0;
  ReplayText::Hand _hand;
  std::array<PieceGrid, 3> _grids;
  bool _hasHand = false;
  bool _gameOver = false;
  bool _continued = false;
  std::array<bool, 2> _itemUsed{};
};
