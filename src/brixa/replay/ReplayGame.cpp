/*
 * Replays a recorded game on the board rules, without a scene, to prove that each event was
 * possible. Step takes the next event, refuses it with the replay's line number or applies it to
 * the board, hand and score, and then works out anew whether the game is over. That result is what
 * a later continue and the end check in PlayAll rely on, so events must be played in order. _hand
 * and _grids run in parallel: the text and colour of each piece, and its parsed shape.
 */
#include "brixa/replay/ReplayGame.h"

// The replay is held by reference and must outlive this object. Without a recorded start the game
// begins with the default board and score 0.
ReplayGame::ReplayGame(const ReplayText::Replay& replay, int paletteSize)
    : _replay(replay), _paletteSize(paletteSize) {
  if (replay.hasStart) {
    _board = replay.startBoard;
    _score = replay.startScore;
  }
}

bool ReplayGame::Fail(const ReplayText::Event& event, const std::string& message,
                      std::string& error) const {
  error = "replay line " + std::to_string(event.line) + ": " + message;
  return false;
}

// An empty hand is not a game over: with no piece left, the next deal decides. One piece that fits
// is enough to go on.
void ReplayGame::UpdateGameOver() {
  bool anyPiece = false;
  bool anyFits = false;
  for (std::size_t s = 0; s < _hand.size(); ++s) {
    if (_hand[s].shape.empty()) continue;
    anyPiece = true;
    if (_board.FitsAnywhere(_grids[s])) anyFits = true;
  }
  _gameOver = anyPiece && !anyFits;
}

bool ReplayGame::Step(std::string& error) {
  if (Done()) return true;
  const ReplayText::Event& event = _replay.events[_next++];
  const bool daily = _replay.header.mode == ReplayText::Mode::Daily;
  switch (event.kind) {
    case ReplayText::Event::Kind::Deal: {
      const ReplayText::Hand& hand = _replay.hands[static_cast<std::size_t>(event.slot)];
      for (std::size_t s = 0; s < hand.size(); ++s) {
        if (hand[s].shape.empty()) {
          _grids[s] = PieceGrid{};
          continue;
        }
        // Colours count from 0, so a palette of 7 takes 0 to 6.
        if (hand[s].colour >= _paletteSize)
          return Fail(event, "a colour out of the palette", error);
        if (!ParseShapeText(hand[s].shape, _grids[s]))
          return Fail(event, "a shape that does not read", error);
      }
      _hand = hand;
      _hasHand = true;
      break;
    }
    case ReplayText::Event::Kind::Drop: {
      const auto s = static_cast<std::size_t>(event.slot);
      if (!_hasHand || _hand[s].shape.empty()) {
        return Fail(event, "slot " + std::to_string(event.slot) + " holds no piece", error);
      }
      if (!_board.Fits(_grids[s], event.row, event.col)) {
        return Fail(event,
                    "the piece in slot " + std::to_string(event.slot) + " does not fit at row " +
                        std::to_string(event.row) + ", column " + std::to_string(event.col),
                    error);
      }
      // The board keeps 0 for an empty cell, so colours are stored one higher: colour 0 becomes 1.
      const BoardRules::DropResult drop =
          _board.Drop(_grids[s], event.row, event.col, _hand[s].colour + 1);
      _score = BoardRules::AddPoints(_score, drop.cells);
      _score = BoardRules::AddPoints(_score, drop.points);
      // An empty shape marks the slot as used; a second drop from it is refused, and
      // UpdateGameOver passes over it.
      _hand[s].shape.clear();
      _grids[s] = PieceGrid{};
      break;
    }
    case ReplayText::Event::Kind::Item: {
      if (daily) return Fail(event, "a daily has no items", error);
      // Items are numbered 1 and 2, their flags 0 and 1. Item 1 changes nothing on the board here.
      bool& used = _itemUsed[static_cast<std::size_t>(event.slot - 1)];
      if (used) return Fail(event, "each item is used once per game", error);
      used = true;
      if (event.slot == 2) {
        // The bomb empties rows 3 to 5 and columns 3 to 5 over their full length, without points.
        // Cells in both are simply zeroed twice.
        for (int r = kBombFirst; r <= kBombLast; ++r) {
          for (int c = 0; c < BoardRules::kSize; ++c) _board(r, c) = 0;
        }
        for (int c = kBombFirst; c <= kBombLast; ++c) {
          for (int r = 0; r < BoardRules::kSize; ++r) _board(r, c) = 0;
        }
      }
      break;
    }
    case ReplayText::Event::Kind::Continue: {
      if (daily) return Fail(event, "a daily has no continue", error);
      if (_continued) return Fail(event, "a game continues only once", error);
      // _gameOver still holds the state after the previous event, since it is updated only below
      // the switch.
      if (!_gameOver) return Fail(event, "a continue before the game is over", error);
      _continued = true;
      for (int r = 0; r < kContinueRows; ++r) {
        for (int c = 0; c < BoardRules::kSize; ++c) _board(r, c) = 0;
      }
      break;
    }
  }
  // Needed after every kind of event: a deal or drop can end the game, while a bomb or continue
  // can make room again.
  UpdateGameOver();
  return true;
}

bool ReplayGame::PlayAll(std::string& error) {
  while (!Done()) {
    if (!Step(error)) return false;
  }
  // The end line is optional; a replay without one may stop anywhere. With one, both the score and
  // the game over must agree.
  if (_replay.endScore) {
    if (*_replay.endScore != _score) {
      error = "replay: it ends with " + std::to_string(*_replay.endScore) +
              " points, but its moves make " + std::to_string(_score);
      return false;
    }
    if (!_gameOver) {
      error = "replay: it says the game is over, but a piece still fits";
      return false;
    }
  }
  return true;
}
