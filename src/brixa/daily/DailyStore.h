#pragma once

#include <cstdint>
#include <string>

#include "brixa/daily/DailyRecord.h"

// A daily game in progress as storage keeps it, apart from the classic saved game.
struct DailySavedGame {
  std::int32_t date = 0;  // YYYYMMDD of its day; 0 when none is saved
  std::string board;      // board text, as the classic game writes it
  std::string hand;       // hand text
  int score = 0;
  int hands = 0;       // hands dealt so far: the next one is drawn as hand number `hands`
  std::string replay;  // the event log of the game so far
};

// The daily challenge's stored values, under keys of its own; the classic game's keys are never
// read or written here. Nothing is flushed here: the caller's batch writes the daily's values
// together with whatever else belongs to the same step, in one atomic write.
class DailyStore {
 public:
  static constexpr const char* DAILY_RECORD = "DAILY_RECORD";
  static constexpr const char* DAILY_RECORD_DAMAGED = "DAILY_RECORD_DAMAGED";
  static constexpr const char* DAILY_DATE = "DAILY_DATE";
  static constexpr const char* DAILY_BOARD = "DAILY_BOARD";
  static constexpr const char* DAILY_HAND = "DAILY_HAND";
  static constexpr const char* DAILY_SCORE = "DAILY_SCORE";
  static constexpr const char* DAILY_HANDS = "DAILY_HANDS";
  static constexpr const char* DAILY_REPLAY = "DAILY_REPLAY";

  // The stored record. One that does not read is refused like damage: it is logged, kept
  // aside under DAILY_RECORD_DAMAGED (never overwritten by the fresh record) and the record
  // starts empty.
  static DailyRecord ReadRecord();
  static void WriteRecord(const DailyRecord& record);

  static DailySavedGame ReadGame();
  static void WriteGame(const DailySavedGame& game);
  // The daily in progress is over: nothing of it is restored again.
  static void DropGame();
};
