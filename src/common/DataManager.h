#pragma once

#include <string>

// The one facade over the stored preferences: each property fixes its key, type, default and
// encoding, and whether a write reaches storage at once. Flags are stored as integers 1 or 0.
//
// A batch holds back the immediate flushes of the game's own values (score, high score) so
// that a group of writes that belong together (everything one drop changes) reaches storage
// in one atomic write when the batch ends: a kill can then never leave half of it on disk.
// The settings the player presses (sound, light, banner) still flush at once.
class DataManager {
 public:
  // Opens a batch for its lifetime; batches nest, and the outermost one flushes when it ends.
  class Batch {
   public:
    Batch() { BeginBatch(); }
    ~Batch() { EndBatch(); }
    Batch(const Batch&) = delete;
    Batch& operator=(const Batch&) = delete;
  };
  static void BeginBatch();
  static void EndBatch();
  static bool InBatch();
  // Writes the pending values now, or at the end of the open batch.
  static void Flush();

  static constexpr const char* SOUND = "SOUND";
  static constexpr const char* LIGHT = "LIGHT";
  static constexpr const char* SCORE = "SCORE";
  static constexpr const char* HSCORE = "HSCORE";
  static constexpr const char* BOARD = "BOARD";
  static constexpr const char* BLOCK_SPAWN = "BLOCK_SPAWN";
  static constexpr const char* CONTINUE = "CONTINUE";
  static constexpr const char* SHOW_BANNER = "SHOW_BANNER";

  // Sound switch; on unless stored otherwise. Flushed.
  static bool IsSoundOn();
  static void SetIsSoundOn(bool on);
  // Light (true) or dark colour theme. Flushed.
  static bool IsLightOn();
  static void SetIsLightOn(bool on);
  // Score of the saved game. Flushed.
  static int Score();
  static void SetScore(int score);
  // High score: a write stores (and flushes) only a value above the stored one.
  static int HScore();
  static void SetHScore(int score);
  // Saved board text and hand text. Not flushed.
  static std::string BoardData();
  static void SetBoardData(const std::string& board);
  static std::string BlockSpawn();
  static void SetBlockSpawn(const std::string& hand);
  // The once-per-game continue is still available; stored inverted (0 = available).
  static bool CanContinue();
  static void SetCanContinue(bool canContinue);
  // Process starts since installation.
  static int NumberPlay();
  static void SetNumberPlay(int count);
  // Dealing table text from the remote configuration.
  static std::string ListBlockGroup();
  static void SetListBlockGroup(const std::string& table);
  // Promotion text from the remote configuration.
  static std::string AppPromotionData();
  static void SetAppPromotionData(const std::string& text);
  // Least seconds between two interstitials.
  static float DelayFullBanner();
  static void SetDelayFullBanner(float seconds);
  static bool isShowBanner();  // flushed
  static void SetIsShowBanner(bool show);
  static float PercentShowStart();
  static void SetPercentShowStart(float percent);
  static float PercentShowCross();
  static void SetPercentShowCross(float percent);
  static int ShowCross();
  static void SetShowCross(int value);

  // Item counts live under "Item_" + id; absent reads as 1. Not flushed.
  static std::string ItemKey(int id);
  static int ItemCount(int id);
  static void SetItemCount(int id, int count);

  // No batch open, nothing held: the state of a fresh session.
  static void ResetBatch();
};
