#include "app/ScriptRunner.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <istream>
#include <ostream>

#include "app/AdCommands.h"
#include "app/GameState.h"
#include "brixa/board/BP_GameController.h"
#include "brixa/pieces/BP_BlockController.h"
#include "engine/Button.h"
#include "engine/Camera.h"
#include "engine/Engine.h"
#include "engine/HitArea.h"
#include "engine/Input.h"
#include "engine/Preferences.h"
#include "engine/Random.h"
#include "engine/Scene.h"

namespace {
constexpr int kDragSteps = 8;

bool ToInt(std::string_view s, int& out) {
  auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
  return ec == std::errc() && p == s.data() + s.size();
}

bool ToFloat(std::string_view s, float& out) {
  const std::string copy(s);
  char* end = nullptr;
  out = std::strtof(copy.c_str(), &end);
  return !copy.empty() && end == copy.c_str() + copy.size() && std::isfinite(out);
}

// "\n" stands for a line feed and "\\" for a backslash; any other backslash stays as it is.
std::string Unescape(std::string_view s) {
  std::string out;
  out.reserve(s.size());
  for (std::size_t i = 0; i < s.size(); ++i) {
    if (s[i] == '\\' && i + 1 < s.size() && (s[i + 1] == 'n' || s[i + 1] == '\\')) {
      out.push_back(s[i + 1] == 'n' ? '\n' : '\\');
      ++i;
    } else {
      out.push_back(s[i]);
    }
  }
  return out;
}

void SplitWords(std::string_view line, std::vector<std::string_view>& words) {
  words.clear();
  std::size_t i = 0;
  while (i < line.size()) {
    while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) ++i;
    std::size_t j = i;
    while (j < line.size() && line[j] != ' ' && line[j] != '\t') ++j;
    if (j > i) words.push_back(line.substr(i, j - i));
    i = j;
  }
}

BP_GameController* Board() { return engine::FindObjectOfType<BP_GameController>(); }

// The number of rows, columns and boxes a piece completes when placed with its top-left grid
// cell at (r, c); the placement must fit.
int LinesCompleted(const Grid<int>& board, const PieceGrid& piece, int r, int c) {
  const int n = board.rows();
  auto filled = [&](int rr, int cc) {
    const int i = rr - r;
    const int j = cc - c;
    if (i >= 0 && j >= 0 && i < piece.rows && j < piece.cols && piece.At(i, j) == 1) return true;
    return board(rr, cc) != 0;
  };
  int lines = 0;
  for (int rr = 0; rr < n; ++rr) {
    bool full = true;
    for (int cc = 0; cc < n && full; ++cc) full = filled(rr, cc);
    lines += full ? 1 : 0;
  }
  for (int cc = 0; cc < n; ++cc) {
    bool full = true;
    for (int rr = 0; rr < n && full; ++rr) full = filled(rr, cc);
    lines += full ? 1 : 0;
  }
  for (int b = 0; b < 9 && n == 9; ++b) {
    bool full = true;
    for (int k = 0; k < 9 && full; ++k) full = filled(3 * (b % 3) + k / 3, 3 * (b / 3) + k % 3);
    lines += full ? 1 : 0;
  }
  return lines;
}
}  // namespace

ScriptRunner::ScriptRunner(engine::HeadlessBackend& backend, std::ostream& out, std::ostream& err)
    : onCrash([] { std::_Exit(0); }), _backend(backend), _out(out), _err(err) {}

bool ScriptRunner::Fail(int lineNumber, const std::string& message) {
  _err << "line " << lineNumber << ": " << message << '\n';
  return false;
}

int ScriptRunner::Run(std::istream& script) {
  std::string line;
  int lineNumber = 0;
  while (std::getline(script, line)) {
    ++lineNumber;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    const Outcome outcome = RunLine(line, lineNumber);
    if (outcome == Outcome::Error) return 2;
    if (outcome == Outcome::Quit) return 0;
  }
  RunLine("quit", lineNumber + 1);
  return 0;
}

void ScriptRunner::PointerAtWorld(engine::Vector3 world, int kind) {
  const engine::Vector2 screen = engine::HeadlessBackend::WorldToScreen(world);
  if (kind == 0) _backend.PointerDown(screen);
  if (kind == 1) _backend.PointerMove(screen);
  if (kind == 2) _backend.PointerUp(screen);
  _backend.Step();
}

ScriptRunner::Outcome ScriptRunner::RunLine(std::string_view line, int lineNumber) {
  SplitWords(line, _words);
  if (_words.empty() || _words[0].front() == '#') return Outcome::Continue;
  const std::string_view command = _words[0];
  const std::size_t args = _words.size() - 1;
  auto fail = [&](const std::string& message) {
    Fail(lineNumber, message);
    return Outcome::Error;
  };
  auto need = [&](std::size_t count, const char* usage) {
    if (args == count) return true;
    Fail(lineNumber,
         std::string(args < count ? "missing argument" : "too many arguments") + ": " + usage);
    return false;
  };

  if (command == "wait") {
    float seconds = 0.0f;
    if (!need(1, "wait SECONDS")) return Outcome::Error;
    if (!ToFloat(_words[1], seconds) || seconds < 0.0f || seconds > 3600.0f) {
      return fail("wait takes seconds from 0 to 3600, not '" + std::string(_words[1]) + "'");
    }
    _backend.RunSeconds(seconds);
  } else if (command == "frames") {
    int frames = 0;
    if (!need(1, "frames N")) return Outcome::Error;
    if (!ToInt(_words[1], frames) || frames < 0 || frames > 216000) {
      return fail("frames takes a count from 0 to 216000, not '" + std::string(_words[1]) + "'");
    }
    _backend.Step(frames);
  } else if (command == "drag") {
    int slot = 0, row = 0, col = 0;
    if (!need(3, "drag SLOT ROW COL")) return Outcome::Error;
    if (!ToInt(_words[1], slot) || slot < 0 || slot > 2) {
      return fail("slot out of range (0 to 2): '" + std::string(_words[1]) + "'");
    }
    if (!ToInt(_words[2], row) || !ToInt(_words[3], col) || row < -20 || row > 30 || col < -20 ||
        col > 30) {
      return fail("drag takes a row and a column from -20 to 30");
    }
    std::string error;
    if (!Drag(slot, row, col, error)) return fail(error);
  } else if (command == "down" || command == "move") {
    float x = 0.0f, y = 0.0f;
    if (!need(2, command == "down" ? "down X Y" : "move X Y")) return Outcome::Error;
    if (!ToFloat(_words[1], x) || !ToFloat(_words[2], y)) {
      return fail(std::string(command) + " takes two numbers (screen pixels)");
    }
    if (command == "down") {
      _backend.PointerDown({x, y});
    } else {
      _backend.PointerMove({x, y});
    }
    _backend.Step();
  } else if (command == "up") {
    if (!need(0, "up")) return Outcome::Error;
    _backend.PointerUp(engine::Input::pointerPosition());
    _backend.Step();
  } else if (command == "click") {
    if (!need(1, "click NAME")) return Outcome::Error;
    std::string error;
    if (!Click(std::string(_words[1]), error)) return fail(error);
  } else if (command == "background" || command == "foreground") {
    if (!need(0, command == "background" ? "background" : "foreground")) return Outcome::Error;
    engine::Engine::SendApplicationPause(command == "background");
  } else if (command == "quit") {
    if (!need(0, "quit")) return Outcome::Error;
    engine::Engine::SendApplicationQuit();
    return Outcome::Quit;
  } else if (command == "crash") {
    if (!need(0, "crash")) return Outcome::Error;
    _out.flush();
    onCrash();
    return Outcome::Quit;
  } else if (command == "state") {
    if (!need(0, "state")) return Outcome::Error;
    _out << GameStateJson() << '\n';
  } else if (command == "prefs") {
    if (!need(0, "prefs")) return Outcome::Error;
    _out << PreferencesJson() << '\n';
  } else if (command == "setpref") {
    if (args < 3 && !(args == 2 && _words[2] == "text")) {
      return fail("missing argument: setpref KEY int|float|text VALUE");
    }
    const std::string key(_words[1]);
    const std::string_view type = _words[2];
    if (type == "int" || type == "float") {
      if (!need(3, "setpref KEY int|float VALUE")) return Outcome::Error;
      int i = 0;
      float f = 0.0f;
      if (type == "int" && !ToInt(_words[3], i))
        return fail("not an integer: " + std::string(_words[3]));
      if (type == "float" && !ToFloat(_words[3], f))
        return fail("not a number: " + std::string(_words[3]));
      if (type == "int") engine::Preferences::SetInt(key, i);
      if (type == "float") engine::Preferences::SetFloat(key, f);
    } else if (type == "text") {
      // The text is the rest of the line after "text " (it may hold spaces).
      const std::size_t at = static_cast<std::size_t>(_words[2].data() - line.data()) + 4;
      const std::string_view rest = at < line.size() ? line.substr(at + 1) : std::string_view();
      engine::Preferences::SetString(key, Unescape(rest));
    } else {
      return fail("setpref type must be int, float or text, not '" + std::string(type) + "'");
    }
    engine::Preferences::Flush();
  } else if (command == "ad") {
    const std::string error = RunAdCommand(_words);
    if (!error.empty()) return fail(error);
    _backend.Step();  // the SDK's answer arrives through the main-thread queue
  } else if (command == "autoplay") {
    int drops = 0;
    if (!need(1, "autoplay N")) return Outcome::Error;
    if (!ToInt(_words[1], drops) || drops < 0 || drops > 100000) {
      return fail("autoplay takes a count from 0 to 100000");
    }
    AutoPlay(drops);
  } else {
    return fail("unknown command '" + std::string(command) + "'");
  }
  return Outcome::Continue;
}

bool ScriptRunner::Drag(int slot, int row, int col, std::string& error) {
  BP_GameController* board = Board();
  if (board == nullptr) {
    error = "no board in this scene";
    return false;
  }
  BP_BlockController* piece = board->spawnedBlocks[static_cast<std::size_t>(slot)].Get();
  const auto index = static_cast<std::size_t>(slot);
  if (piece == nullptr || !piece->gameObject()->activeInHierarchy() ||
      index >= board->patterns.size() || board->patterns[index].empty()) {
    error = "slot " + std::to_string(slot) + " holds no piece";
    return false;
  }
  // A player waits for a freshly dealt piece to arrive in its slot.
  for (int i = 0; i < 60 && !piece->_isEnable; ++i) _backend.Step();

  const float cs = board->_cellSize;
  const engine::Vector3 cell{board->paddingLeft + cs * static_cast<float>(col),
                             board->paddingTop - cs * static_cast<float>(row), 0.0f};
  const engine::Vector3 target = piece->PointerForTopLeftCell(cell, cs);
  const engine::Vector3 start = piece->gameObject()->position();
  PointerAtWorld(start, 0);
  for (int i = 1; i <= kDragSteps; ++i) {
    const float t = static_cast<float>(i) / kDragSteps;
    PointerAtWorld(start + (target - start) * t, 1);
  }
  PointerAtWorld(target, 2);
  return true;
}

bool ScriptRunner::Click(const std::string& name, std::string& error) {
  engine::GameObject* found = nullptr;
  for (engine::HitArea* area : engine::FindObjectsOfType<engine::HitArea>()) {
    if (area->isActiveAndEnabled() && area->gameObject()->name() == name) {
      found = area->gameObject();
      break;
    }
  }
  if (found == nullptr) {
    error = "no active button or hit area named '" + name + "'";
    return false;
  }
  const auto* area = found->GetComponent<engine::HitArea>();
  const engine::Vector3 p = found->position();
  const engine::Vector3 s = found->lossyScale();
  const engine::Vector3 at{p.x + area->offset.x * s.x, p.y + area->offset.y * s.y, p.z};
  PointerAtWorld(at, 0);
  PointerAtWorld(at, 2);
  return true;
}

int ScriptRunner::AutoPlay(int drops) {
  int made = 0;
  while (made < drops) {
    BP_GameController* board = Board();
    if (board == nullptr ||
        (board->textGameOver && board->textGameOver->gameObject()->activeInHierarchy())) {
      break;
    }
    // Every legal placement of every piece that can be picked up, scored by lines completed.
    int bestLines = -1;
    int ties = 0;
    int bestSlot = -1, bestRow = 0, bestCol = 0;
    for (int slot = 0; slot < 3; ++slot) {
      BP_BlockController* piece = board->spawnedBlocks[static_cast<std::size_t>(slot)].Get();
      const auto index = static_cast<std::size_t>(slot);
      if (piece == nullptr || !piece->gameObject()->activeInHierarchy() ||
          index >= board->patterns.size() || board->patterns[index].empty() ||
          piece->hitArea == nullptr || (!piece->hitArea->enabled() && piece->_isEnable)) {
        continue;
      }
      const PieceGrid& grid = piece->GetValue();
      const int n = board->_boardCells.rows();
      for (int r = 0; r + grid.rows <= n; ++r) {
        for (int c = 0; c + grid.cols <= n; ++c) {
          if (!board->CheckBlockAtPos(r, c, grid)) continue;
          const int lines = LinesCompleted(board->_boardCells, grid, r, c);
          if (lines > bestLines) {
            bestLines = lines;
            ties = 1;
            bestSlot = slot;
            bestRow = r;
            bestCol = c;
          } else if (lines == bestLines && engine::Random::Range(0, ++ties) == 0) {
            // Reservoir choice: each of the tied placements is equally likely.
            bestSlot = slot;
            bestRow = r;
            bestCol = c;
          }
        }
      }
    }
    if (bestSlot < 0) break;
    std::string error;
    if (!Drag(bestSlot, bestRow, bestCol, error)) break;
    ++made;
    // Let the clearing run out and a new hand slide in before the next look at the board.
    _backend.RunSeconds(0.6f);
  }
  return made;
}
