// The saved game: the board text and the hand text, written at every drop, after a continue,
// when the app quits or goes to the background, and read back each time the board is enabled.
//
// Board text: the colour numbers row by row from the top, items joined by ":", rows by ";"
// ("0:0:...:0;0:0:...;..."). Hand text: the shape texts of the three slots joined by "|", ""
// for a slot whose piece is placed.

#include <cctype>
#include <charconv>
#include <cstddef>
#include <string>
#include <string_view>
#include <system_error>

#include "brixa/board/BP_GameController.h"
#include "brixa/board/LogQuote.h"
#include "brixa/board/SavedHand.h"
#include "brixa/pieces/BP_BlockController.h"
#include "common/Context.h"
#include "common/DataManager.h"
#include "common/SimplePool.h"
#include "engine/Log.h"

namespace {

constexpr char kRowSeparator = ';';
constexpr char kItemSeparator = ':';

// The next part of `text` up to `separator` (or the end); `pos` moves past the separator.
// Empty parts are kept: "a;;b" gives "a", "", "b".
std::string_view NextPart(std::string_view text, std::size_t& pos, char separator) {
  const std::size_t end = text.find(separator, pos);
  const std::size_t stop = end == std::string_view::npos ? text.size() : end;
  std::string_view part = text.substr(pos, stop - pos);
  pos = end == std::string_view::npos ? text.size() + 1 : end + 1;
  return part;
}

std::size_t CountParts(std::string_view text, char separator) {
  std::size_t parts = 1;
  for (const char ch : text) {
    if (ch == separator) ++parts;
  }
  return parts;
}

bool IsSpace(char ch) { return std::isspace(static_cast<unsigned char>(ch)) != 0; }

// A decimal integer: an optional sign and digits, white space around them allowed. A value
// beyond the range of int is not an integer of the board.
bool ParseInt(std::string_view item, int& out) {
  while (!item.empty() && IsSpace(item.front())) item.remove_prefix(1);
  while (!item.empty() && IsSpace(item.back())) item.remove_suffix(1);
  if (!item.empty() && item.front() == '+') {
    item.remove_prefix(1);
    if (!item.empty() && item.front() == '-') return false;  // "+-5" has two signs
  }
  if (item.empty()) return false;
  int value = 0;
  const char* first = item.data();
  const char* last = item.data() + item.size();
  const auto [end, error] = std::from_chars(first, last, value);
  if (error != std::errc() || end != last) return false;
  out = value;
  return true;
}

}  // namespace

const std::string& BP_GameController::BoardText() const {
  std::string& text = _boardText;
  text.clear();
  // Two characters per item cover a board of one-digit colours without a second allocation.
  text.reserve(static_cast<std::size_t>(_boardCells.rows() * _boardCells.cols()) * 2);
  for (int r = 0; r < _boardCells.rows(); ++r) {
    if (r > 0) text += kRowSeparator;
    for (int c = 0; c < _boardCells.cols(); ++c) {
      if (c > 0) text += kItemSeparator;
      char digits[16];
      const auto result = std::to_chars(digits, digits + sizeof digits, _boardCells(r, c));
      text.append(digits, result.ptr);
    }
  }
  return text;
}

const std::string& BP_GameController::HandText() const {
  SavedHand::Format(patterns, _handText);
  return _handText;
}

void BP_GameController::SaveData() {
  DataManager::SetBoardData(BoardText());
  SaveSpawnBlock();
  DataManager::SetCanContinue(Context::canContinue);
  DataManager::SetHScore(_hScore);
  // The score's write flushes: the whole save reaches storage here, in one write.
  DataManager::SetScore(_score);
}

void BP_GameController::SaveSpawnBlock() { DataManager::SetBlockSpawn(HandText()); }

void BP_GameController::SaveUnlessGameOver() {
  // Once no piece fits, the saved game has been dropped; saving now would bring the ended
  // game back at the next start instead of a new one.
  if (!_isGameOver) SaveData();
}

bool BP_GameController::LoadData() {
  const int n = boardSize;
  _boardCells.Reset(n, n);

  const std::string board = DataManager::BoardData();
  if (board.empty()) return false;

  auto refuse = [this, n, &board](const std::string& why) {
    _boardCells.Reset(n, n);  // rows read before the fault are emptied again
    engine::Log::Error("Saved board " + LogQuote(board) + " not restored: " + why);
    return false;
  };

  // Points only ever add up from 0: a stored score below it is damage, like a broken board.
  if (DataManager::Score() < 0 || DataManager::HScore() < 0) {
    return refuse("the stored score or high score is below 0");
  }
  if (CountParts(board, kRowSeparator) != static_cast<std::size_t>(n)) {
    return refuse("it does not have " + std::to_string(n) + " rows");
  }
  std::size_t rowPos = 0;
  for (int i = 0; i < n; ++i) {
    const std::string_view row = NextPart(board, rowPos, kRowSeparator);
    if (CountParts(row, kItemSeparator) != static_cast<std::size_t>(n)) {
      return refuse("row " + std::to_string(i) + " does not have " + std::to_string(n) + " items");
    }
    std::size_t itemPos = 0;
    for (int j = 0; j < n; ++j) {
      const std::string_view item = NextPart(row, itemPos, kItemSeparator);
      int value = 0;
      if (!ParseInt(item, value)) {
        return refuse("item " + std::to_string(j) + " of row " + std::to_string(i) +
                      " is not an integer");
      }
      _boardCells(i, j) = value;
    }
  }

  for (auto& slot : spawnedBlocks) {
    if (BP_BlockController* piece = slot.Get()) {
      piece->gameObject()->SetActive(true);
      SimplePool::Despawn(piece->gameObject());
    }
    slot = nullptr;
  }

  const std::string hand = DataManager::BlockSpawn();
  SavedHand::Parse(hand, spawnedBlocks.size(), patterns);
  numberBlockDrop = 0;

  bool anyPiece = false;
  for (std::size_t index = 0; index < patterns.size(); ++index) {
    if (patterns[index].empty()) {
      ++numberBlockDrop;
      continue;
    }
    BP_BlockController* piece = SpawnPiece();
    if (piece == nullptr) continue;
    piece->gameObject()->SetParent(gameObject()->parent(), true);
    piece->SetData(static_cast<int>(index), patterns[index], blockPos[index]);
    spawnedBlocks[index] = piece;
    anyPiece = true;
  }

  // No piece left in the saved hand: the start sequence deals a new one.
  if (!anyPiece) patterns.clear();
  return true;
}

void BP_GameController::RestoreSavedGame() {
  if (LoadData()) {
    for (int r = 0; r < _boardCells.rows(); ++r) {
      for (int c = 0; c < _boardCells.cols(); ++c) {
        const int k = _boardCells(r, c);
        if (k == 0) continue;
        BP_BoardCellController* view = _cellObjs.Contains(r, c) ? _cellObjs(r, c).Get() : nullptr;
        if (view == nullptr) continue;
        // A colour number outside the palette cannot come from a drop; the cell still shows
        // as filled, in the first palette colour, and the model keeps the stored number.
        const bool inPalette = k >= 1 && k <= static_cast<int>(cellColors.size());
        engine::Color tint = engine::Color::White();
        if (inPalette) {
          tint = cellColors[static_cast<std::size_t>(k - 1)];
        } else if (!cellColors.empty()) {
          tint = cellColors.front();
        }
        view->SetSpriteAndColor(spriteDrop, tint);
      }
    }
    _score = DataManager::Score();
    const std::string scoreText = std::to_string(_score);
    if (engine::TextLabel* label = textScore.Get()) label->SetText(scoreText);
    if (engine::TextLabel* label = textScoreGameOver.Get()) label->SetText(scoreText);
    isShowHighScore = DataManager::Score() >= DataManager::HScore();
  } else {
    DataManager::SetItemCount(1, 1);
    DataManager::SetItemCount(2, 1);
    BoardEvents::Fire(events.onItemsReset);
  }
}

void BP_GameController::OnApplicationQuit() { SaveUnlessGameOver(); }

void BP_GameController::OnApplicationPause(bool paused) {
  // A phone may end a background app without a quit event: what is not saved now is lost.
  if (paused) SaveUnlessGameOver();
}
