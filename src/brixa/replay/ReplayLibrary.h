#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "brixa/replay/ReplayText.h"

// The replays kept in the data folder: the last 20 finished games ("Replays/replay-00.txt" to
// "replay-19.txt", reused in turn; "Replays/index" holds the number of the next game) and the
// best game of each mode ("best-classic.txt", "best-daily.txt"). Every file is written
// atomically, so a kill leaves either the old replay or the new one.
class ReplayLibrary {
 public:
  static constexpr int kKept = 20;

  explicit ReplayLibrary(std::filesystem::path folder) : _folder(std::move(folder)) {}
  // The folder under the game's data folder.
  static ReplayLibrary InDataFolder();

  // Keeps a finished game's replay: as the newest of the last 20, or again in `slot` when it is
  // not -1 (a game that went on after a continue), and as its mode's best when its score beats
  // the kept one. Returns the slot used, or -1 when it could not be written.
  int Store(std::string_view text, ReplayText::Mode mode, int score, int slot = -1);

  std::filesystem::path SlotPath(int slot) const;
  std::filesystem::path BestPath(ReplayText::Mode mode) const;
  // The newest kept replay; none before the first.
  std::optional<std::filesystem::path> Latest() const;

  // Reads a replay file of at most ReplayText::kMaxBytes; false with a one-line error.
  static bool Load(const std::filesystem::path& path, std::string& text, std::string& error);

 private:
  int NextNumber() const;
  std::filesystem::path _folder;
};
