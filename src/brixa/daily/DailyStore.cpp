/*
 * Moves the daily record and the daily game in progress between their types and the preferences.
 * The record travels as one text, which DailyRecord parses and writes; the game is spread over six
 * keys. Changes are left for the caller to flush.
 */
#include "brixa/daily/DailyStore.h"

#include "engine/Log.h"
#include "engine/Preferences.h"

using engine::Preferences;

DailyRecord DailyStore::ReadRecord() {
  DailyRecord record;
  const std::string text = Preferences::GetString(DAILY_RECORD);
  std::string error;
  if (!record.Read(text, error)) {
    engine::Log::Error("The daily record " + engine::Excerpt(text) + " is damaged (" + error +
                       "); it is kept aside and the record starts again");
    // The first damaged text is the one worth keeping: a later refusal would be of a record
    // written since.
    if (!Preferences::HasKey(DAILY_RECORD_DAMAGED))
      Preferences::SetString(DAILY_RECORD_DAMAGED, text);
    // With the key gone, the next read does not meet and report the same text again.
    Preferences::DeleteKey(DAILY_RECORD);
  }
  // After a refusal this is an empty record, since Read clears what it had parsed.
  return record;
}

void DailyStore::WriteRecord(const DailyRecord& record) {
  std::string text;
  record.Write(text);
  Preferences::SetString(DAILY_RECORD, text);
}

DailySavedGame DailyStore::ReadGame() {
  DailySavedGame game;
  game.date = Preferences::GetInt(DAILY_DATE, 0);
  game.board = Preferences::GetString(DAILY_BOARD);
  game.hand = Preferences::GetString(DAILY_HAND);
  game.score = Preferences::GetInt(DAILY_SCORE, 0);
  game.hands = Preferences::GetInt(DAILY_HANDS, 0);
  game.replay = Preferences::GetString(DAILY_REPLAY);
  return game;
}

void DailyStore::WriteGame(const DailySavedGame& game) {
  Preferences::SetInt(DAILY_DATE, game.date);
  Preferences::SetString(DAILY_BOARD, game.board);
  Preferences::SetString(DAILY_HAND, game.hand);
  Preferences::SetInt(DAILY_SCORE, game.score);
  Preferences::SetInt(DAILY_HANDS, game.hands);
  Preferences::SetString(DAILY_REPLAY, game.replay);
}

void DailyStore::DropGame() {
  // The date, score and hand count keep their last values; just the three texts are emptied.
  Preferences::SetString(DAILY_BOARD, "");
  Preferences::SetString(DAILY_HAND, "");
  Preferences::SetString(DAILY_REPLAY, "");
}
