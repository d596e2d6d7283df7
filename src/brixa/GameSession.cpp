#include "brixa/GameSession.h"

#include "brixa/daily/DailyStore.h"
#include "brixa/replay/ReplayLibrary.h"
#include "brixa/supply/BP_BlockSpawnController.h"
#include "engine/Log.h"

bool GameSession::SetMode(GameMode mode) {
  if (mode == _mode) return false;
  _mode = mode;
  _modeChanged = true;
  return true;
}

bool GameSession::TakeModeChanged() {
  const bool changed = _modeChanged;
  _modeChanged = false;
  return changed;
}

engine::RandomSource& GameSession::NextDailyHandSource() {
  _dailySource.Seed(static_cast<std::uint64_t>(DailySeedValue()) << 32 |
                    static_cast<std::uint32_t>(dailyHands));
  return _dailySource;
}

std::uint32_t GameSession::TablesFingerprint(bool builtInTable) {
  BP_BlockSpawnController* dealer = BP_BlockSpawnController::Instance();
  return dealer != nullptr ? dealer->Fingerprint(builtInTable) : 0;
}

ReplayText::Header GameSession::Header() const {
  ReplayText::Header header;
  header.build = build;
  if (IsDaily()) {
    header.mode = ReplayText::Mode::Daily;
    header.date = dailyDate;
    header.seed = DailySeedValue();
    header.tables = TablesFingerprint(true);
  } else {
    header.mode = ReplayText::Mode::Classic;
    header.seed = processSeed;
    header.tables = TablesFingerprint(false);
  }
  return header;
}

DailyRecord& GameSession::Record() {
  if (!_record) _record = DailyStore::ReadRecord();
  return *_record;
}

void GameSession::FinishGame(int score) {
  if (IsReplay() || !recorder.active()) return;
  recorder.End(score, lastReplay);
  const ReplayText::Mode mode = IsDaily() ? ReplayText::Mode::Daily : ReplayText::Mode::Classic;
  librarySlot = ReplayLibrary::InDataFolder().Store(lastReplay, mode, score, librarySlot);
  if (librarySlot < 0) engine::Log::Error("The replay of this game could not be kept");
  if (IsDaily()) {
    Record().RecordGame(dailyDate, score);
    DailyStore::WriteRecord(Record());
  }
}

DailyDealScope::DailyDealScope(GameSession& session) {
  if (!session.IsDaily()) return;
  _session = &session;
  _saved = engine::Random::Source();
  engine::Random::Source() = session.NextDailyHandSource();
}

DailyDealScope::~DailyDealScope() {
  if (_session == nullptr) return;
  engine::Random::Source() = _saved;
  ++_session->dailyHands;
}
