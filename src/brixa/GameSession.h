#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "brixa/board/HandDealer.h"
#include "brixa/board/SaveStore.h"
#include "brixa/daily/DailyDate.h"
#include "brixa/daily/DailyRecord.h"
#include "brixa/replay/ReplayRecorder.h"
#include "brixa/replay/ReplayText.h"
#include "common/ShellField.h"
#include "engine/Random.h"

// Which game the board plays: the classic game, the day's daily challenge, or a replay being
// watched (which plays a recorded game and stores nothing).
enum class GameMode { Classic, Daily, Replay };

// What the board needs to know about the game it plays beyond the rules: its mode, the daily's
// day and its own random source, the replay being recorded and, after a game, its replay. The
// board controller owns one.
//
// A daily deals from the built-in table only, and each of its hands, colours included, from a
// random source of its own: hand k of the day with seed s is drawn from RandomSource((s << 32) |
// k), so every player gets the same pieces in the same order, and a restored daily deals on
// exactly as it would have.
class GameSession;

// The daily's dealer: the built-in table, and the daily's source set to the next hand's seed
// before each hand is drawn from it (the colours drawn after the shapes come from it too).
class DailyDealer : public HandDealer {
 public:
  explicit DailyDealer(GameSession& session) : _session(session) {}
  const std::vector<std::string>& DealHand(int score, engine::RandomSource& random) override;

 private:
  GameSession& _session;
  std::vector<std::string> _none;
};

// The daily's saved game under its own keys (DailyStore); the classic keys are never touched.
// A daily saved on another day than the session's is not read back.
class DailySaveStore : public SaveStore {
 public:
  explicit DailySaveStore(GameSession& session) : _session(session) {}
  void Write(const SavedGame& game) override;
  void WriteHand(const std::string& hand) override;
  void WriteItems(const ItemCounts&) override {}  // a daily has no items
  void WriteHighScore(int) override {}            // a daily keeps its best in its record
  void Drop() override;
  SavedGame Read() const override;

 private:
  GameSession& _session;
};

// A replay being watched stores nothing.
class NoSaveStore : public SaveStore {
 public:
  void Write(const SavedGame&) override {}
  void WriteHand(const std::string&) override {}
  void WriteItems(const ItemCounts&) override {}
  void WriteHighScore(int) override {}
  void Drop() override {}
  SavedGame Read() const override { return {}; }
};

namespace program_info {
std::string& Build();
std::uint64_t& ProcessSeed();
}  // namespace program_info

class GameSession {
 public:
  // Set once by the program at start: its build and the seed of its random source (kept by
  // the shell session).
  static constexpr ShellField<&program_info::Build> build{};
  static constexpr ShellField<&program_info::ProcessSeed> processSeed{};
  // The dealer's fingerprint of what it deals from: the table in force, or the built-in one.
  static std::uint32_t TablesFingerprint(bool builtInTable);

  GameMode mode() const { return _mode; }
  bool IsDaily() const { return _mode == GameMode::Daily; }
  bool IsReplay() const { return _mode == GameMode::Replay; }
  // Items, the continue and interstitials belong to the classic game only.
  bool HelpAllowed() const { return _mode == GameMode::Classic; }

  // The board plays this mode from its next enabling (or new game) on. True when it changed.
  bool SetMode(GameMode mode);
  // Whether the mode changed since the board last started a game: the board must then not
  // keep the pieces and score of a game of another mode.
  bool TakeModeChanged();

  // The daily's day: set when a daily starts, from the daily clock.
  DailyDate dailyDate;
  std::uint32_t DailySeedValue() const { return DailySeed(dailyDate.Number()); }
  // Hands of the daily dealt so far in this attempt.
  int dailyHands = 0;
  // The daily's own random source, dealer and store.
  engine::RandomSource dailySource;
  DailyDealer dailyDealer{*this};
  DailySaveStore dailyStore{*this};
  NoSaveStore noStore;

  // The header of a replay of a new game in this mode.
  ReplayText::Header Header() const;

  ReplayRecorder recorder;
  // The kept slot of the current game's replay once it was kept (-1 before).
  int librarySlot = -1;
  // The replay of the game that ended last (empty before one has).
  std::string lastReplay;

  // The daily record, read from storage at first use.
  DailyRecord& Record();
  // A game ended with this score: its replay is kept (and remembered for watching), and a
  // daily's day is counted in the record. Nothing is flushed.
  void FinishGame(int score);

 private:
  GameMode _mode = GameMode::Classic;
  bool _modeChanged = false;
  std::optional<DailyRecord> _record;
};
