/*
 * Turns typed properties into entries of the engine's preferences and decides when they are
 * flushed. The score setters go through Flush(), which a batch can hold back; the flag setters
 * flush directly, and the remaining setters only set the value. Batch depth and the held flush
 * live in the shell session, so all callers share one batch state. Each BeginBatch needs its own
 * EndBatch, since only the return to depth zero releases a held flush.
 */
#include "common/DataManager.h"

#include "common/GameEnums.h"
#include "common/Services.h"
#include "common/ShellSession.h"
#include "engine/Engine.h"
#include "engine/Preferences.h"

using engine::Preferences;

namespace {
WriteBatch& SessionBatch() { return Services::Shell().batch; }

// Only a stored 1 reads as true, so a stored 2 or -1 is off; `absent` decides when the key was
// never written.
bool ReadFlagEqualsOne(const char* key, int absent) {
  return Preferences::GetInt(key, absent) == 1;
}
void WriteFlag(const char* key, bool on, bool flush) {
  Preferences::SetInt(key, on ? 1 : 0);
  if (flush) Preferences::Flush();
}
}  // namespace

void DataManager::BeginBatch() { ++SessionBatch().depth; }

// TryShell lets this answer false when there is no session, so Flush() then goes straight to the
// preferences without touching the batch.
bool DataManager::InBatch() {
  const ShellSession* shell = Services::TryShell();
  return shell != nullptr && shell->batch.depth > 0;
}

// With two nested batches the first call takes the depth from 2 to 1 and writes nothing; the
// second reaches 0 and flushes, provided something asked for it.
void DataManager::EndBatch() {
  WriteBatch& batch = SessionBatch();
  // An end without a begin is ignored, which keeps the depth from going negative and upsetting the
  // next batch.
  if (batch.depth == 0) return;
  if (--batch.depth == 0 && batch.flushHeld) {
    // Cleared so that a later batch with no flush request ends without writing.
    batch.flushHeld = false;
    Preferences::Flush();
  }
}

void DataManager::Flush() {
  if (InBatch()) {
    SessionBatch().flushHeld = true;
  } else {
    Preferences::Flush();
  }
}

// A held flush is dropped here, not carried out, and an EndBatch still to come finds depth 0 and
// does nothing.
void DataManager::ResetBatch() { SessionBatch() = WriteBatch{}; }

bool DataManager::IsSoundOn() { return ReadFlagEqualsOne(SOUND, 1); }
void DataManager::SetIsSoundOn(bool on) { WriteFlag(SOUND, on, true); }

bool DataManager::IsLightOn() { return ReadFlagEqualsOne(LIGHT, 1); }
void DataManager::SetIsLightOn(bool on) { WriteFlag(LIGHT, on, true); }

int DataManager::Score() { return Preferences::GetInt(SCORE, 0); }
void DataManager::SetScore(int score) {
  Preferences::SetInt(SCORE, score);
  Flush();
}

int DataManager::HScore() { return Preferences::GetInt(HSCORE, 0); }
void DataManager::SetHScore(int score) {
  // An equal score returns too, so with nothing stored a score of 0 writes no entry.
  if (Preferences::GetInt(HSCORE, 0) >= score) return;  // the high score never goes down
  Preferences::SetInt(HSCORE, score);
  Flush();
}

std::string DataManager::BoardData() { return Preferences::GetString(BOARD, ""); }
void DataManager::SetBoardData(const std::string& board) { Preferences::SetString(BOARD, board); }

std::string DataManager::BlockSpawn() { return Preferences::GetString(BLOCK_SPAWN, ""); }
void DataManager::SetBlockSpawn(const std::string& hand) {
  Preferences::SetString(BLOCK_SPAWN, hand);
}

// A missing entry reads as 0, so the continue is available before anything has been stored.
bool DataManager::CanContinue() { return Preferences::GetInt(CONTINUE, 0) == 0; }
void DataManager::SetCanContinue(bool canContinue) {
  Preferences::SetInt(CONTINUE, canContinue ? 0 : 1);
}

int DataManager::NumberPlay() { return Preferences::GetInt("NumberPlay", 0); }
void DataManager::SetNumberPlay(int count) { Preferences::SetInt("NumberPlay", count); }

std::string DataManager::ListBlockGroup() {
  return Preferences::GetString(GameEnums::GROUP_BLOCK, "");
}
void DataManager::SetListBlockGroup(const std::string& table) {
  Preferences::SetString(GameEnums::GROUP_BLOCK, table);
}

std::string DataManager::AppPromotionData() {
  return Preferences::GetString(GameEnums::APP_PROMOTION, "");
}
void DataManager::SetAppPromotionData(const std::string& text) {
  Preferences::SetString(GameEnums::APP_PROMOTION, text);
}

float DataManager::DelayFullBanner() { return Preferences::GetFloat("DelayFullBanner", 60.0f); }
void DataManager::SetDelayFullBanner(float seconds) {
  Preferences::SetFloat("DelayFullBanner", seconds);
}

// Unlike the sound and light flags, any nonzero value counts as on here.
bool DataManager::isShowBanner() { return Preferences::GetInt(SHOW_BANNER, 1) != 0; }
void DataManager::SetIsShowBanner(bool show) { WriteFlag(SHOW_BANNER, show, true); }

float DataManager::PercentShowStart() { return Preferences::GetFloat("PercentShowStart", 0.0f); }
void DataManager::SetPercentShowStart(float percent) {
  Preferences::SetFloat("PercentShowStart", percent);
}

float DataManager::PercentShowCross() { return Preferences::GetFloat("PercentShowCross", 0.0f); }
void DataManager::SetPercentShowCross(float percent) {
  Preferences::SetFloat("PercentShowCross", percent);
}

int DataManager::ShowCross() { return Preferences::GetInt("ShowCross", 0); }
void DataManager::SetShowCross(int value) { Preferences::SetInt("ShowCross", value); }

std::string DataManager::ItemKey(int id) { return "Item_" + std::to_string(id); }
// Id 3 reads "Item_3"; because a missing entry counts as 1, a count of zero has to be stored
// explicitly.
int DataManager::ItemCount(int id) { return Preferences::GetInt(ItemKey(id), 1); }
void DataManager::SetItemCount(int id, int count) { Preferences::SetInt(ItemKey(id), count); }
