/*
 * Keeps the facts of the running game that differ by mode and turns them into daily hands, saved
 * dailies and replays. DailyDealer and DailySaveStore hold a reference to the session and share
 * its dailyHands counter, which picks each hand's seed and is saved along with the hand. At a
 * game's end FinishGame closes the recording, stores it in the library and, for a daily, updates
 * the record.
 */
#include "brixa/GameSession.h"

#include "brixa/daily/DailyStore.h"
#include "brixa/replay/ReplayLibrary.h"
#include "brixa/supply/BP_BlockSpawnController.h"
#include "common/DataManager.h"
#include "common/Services.h"
#include "common/ShellSession.h"
#include "engine/Log.h"
#include "engine/Preferences.h"

namespace {
// One instance lives in the shell session's services; these defaults hold until the program sets
// its own values.
struct ProgramInfo {
  std::string build = "dev";
  std::uint64_t processSeed = 0;
};
}  // namespace

std::string& program_info::Build() { return Services::Shell().Service<ProgramInfo>().build; }
std::uint64_t& program_info::ProcessSeed() {
  return Services::Shell().Service<ProgramInfo>().processSeed;
}

bool GameSession::SetMode(GameMode mode) {
  if (mode == _mode) return false;
  _mode = mode;
  _modeChanged = true;
  return true;
}

// Reading clears the flag, so a second call gives false until SetMode changes the mode again.
bool GameSession::TakeModeChanged() {
  const bool changed = _modeChanged;
  _modeChanged = false;
  return changed;
}

const std::vector<std::string>& DailyDealer::DealHand(int score, engine::RandomSource& random) {
  BP_BlockSpawnController* spawner = BP_BlockSpawnController::Instance();
  // Without a spawner the hand is empty and the counter does not advance, so no hand number is
  // lost.
  if (spawner == nullptr) return _none;
  // The day's seed fills the high 32 bits and the hand number the low 32: seed 5 and hand 2 give 5
  // * 4294967296 + 2 = 21474836482. Widening before the shift keeps the seed's bits.
  random.Seed(static_cast<std::uint64_t>(_session.DailySeedValue()) << 32 |
              static_cast<std::uint32_t>(_session.dailyHands));
  // The counter now names the next hand; saving it lets a restored daily go on with the right
  // seed.
  ++_session.dailyHands;
  return spawner->GetBlockSpawnData(score, random, true);
}

void DailySaveStore::Write(const SavedGame& game) {
  DailySavedGame daily;
  daily.date = _session.dailyDate.Number();
  daily.board = game.board;
  daily.hand = game.hand;
  daily.score = game.score;
  daily.hands = _session.dailyHands;
  daily.replay = _session.recorder.text();
  // One write: every value of the save reaches storage together.
  const DataManager::Batch batch;
  DailyStore::WriteGame(daily);
  DataManager::Flush();
}

// The count and replay text go with the hand, since a hand restored with an older count would be
// followed by the wrong pieces.
void DailySaveStore::WriteHand(const std::string& hand) {
  engine::Preferences::SetString(DailyStore::DAILY_HAND, hand);
  engine::Preferences::SetInt(DailyStore::DAILY_HANDS, _session.dailyHands);
  engine::Preferences::SetString(DailyStore::DAILY_REPLAY, _session.recorder.text());
}

void DailySaveStore::Drop() {
  DailyStore::DropGame();
  DataManager::Flush();
}

// Besides returning the game, this sets the session's dailyHands, with a negative stored count
// taken as 0. A save from another day returns an empty game and leaves the counter alone.
SavedGame DailySaveStore::Read() const {
  SavedGame game;
  const DailySavedGame daily = DailyStore::ReadGame();
  // A daily saved on another day is that day's game: today's starts afresh.
  if (daily.date != _session.dailyDate.Number()) return game;
  game.board = daily.board;
  game.hand = daily.hand;
  game.score = daily.score;
  game.highScore = 0;
  game.canContinue = false;
  _session.dailyHands = daily.hands < 0 ? 0 : daily.hands;
  return game;
}

std::uint32_t GameSession::TablesFingerprint(bool builtInTable) {
  BP_BlockSpawnController* dealer = BP_BlockSpawnController::Instance();
  return dealer != nullptr ? dealer->Fingerprint(builtInTable) : 0;
}

ReplayText::Header GameSession::Header() const {
  ReplayText::Header header;
  header.build = build.get();
  if (IsDaily()) {
    header.mode = ReplayText::Mode::Daily;
    header.date = dailyDate;
    header.seed = DailySeedValue();
    header.tables = TablesFingerprint(true);
  } else {
    header.mode = ReplayText::Mode::Classic;
    header.seed = processSeed.get();
    header.tables = TablesFingerprint(false);
  }
  return header;
}

DailyRecord& GameSession::Record() {
  // Later calls return this same copy, so changes to it reach storage only through WriteRecord.
  if (!_record) _record = DailyStore::ReadRecord();
  return *_record;
}

void GameSession::FinishGame(int score) {
  if (IsReplay() || !recorder.active()) return;
  // Must come before Store, which keeps the text that End puts in lastReplay.
  recorder.End(score, lastReplay);
  const ReplayText::Mode mode = IsDaily() ? ReplayText::Mode::Daily : ReplayText::Mode::Classic;
  // The slot goes back in, -1 for a game not kept yet. A negative result is logged, and the daily
  // record is still updated.
  librarySlot = ReplayLibrary::InDataFolder().Store(lastReplay, mode, score, librarySlot);
  if (librarySlot < 0) engine::Log::Error("The replay of this game could not be kept");
  if (IsDaily()) {
    Record().RecordGame(dailyDate, score);
    DailyStore::WriteRecord(Record());
  }
}
