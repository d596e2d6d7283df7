/*
 * Keeps replays as text files in one folder: a ring of numbered slots for the latest games, and
 * the best game of each mode. The file "index" holds a running number that grows by one per new
 * game; its remainder by kKept is the slot to write next, so the oldest replay is overwritten once
 * the ring is full. Store writes the slot, then the index, then perhaps the best file, while
 * Latest goes back from the index to the slot written last.
 */
#include "brixa/replay/ReplayLibrary.h"

#include <charconv>
#include <cstdint>
#include <span>
#include <system_error>

#include "engine/Files.h"
#include "engine/Log.h"

namespace {

// A view, not a copy: the text must live until the write returns, as the temporary from
// std::to_string does within its full expression.
std::span<const std::uint8_t> Bytes(std::string_view text) {
  return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

// The end score of a kept replay, or -1 when it has none or does not read.
int KeptScore(const std::filesystem::path& path) {
  // With -1 for a missing or unreadable file, even a game of 0 points takes its place.
  std::string text;
  std::string error;
  if (!engine::Files::Exists(path) || !ReplayLibrary::Load(path, text, error)) return -1;
  ReplayText::Replay replay;
  if (!ReplayText::Parse(text, replay, error) || !replay.endScore) return -1;
  return *replay.endScore;
}

}  // namespace

ReplayLibrary ReplayLibrary::InDataFolder() {
  return ReplayLibrary(engine::Files::PersistentDataPath() / "Replays");
}

// Characters 7 and 8 are the two zeros of the name: slot 7 gives "replay-07.txt".
std::filesystem::path ReplayLibrary::SlotPath(int slot) const {
  char name[] = "replay-00.txt";
  name[7] = static_cast<char>('0' + slot / 10 % 10);
  name[8] = static_cast<char>('0' + slot % 10);
  return _folder / name;
}

std::filesystem::path ReplayLibrary::BestPath(ReplayText::Mode mode) const {
  return _folder / (mode == ReplayText::Mode::Daily ? "best-daily.txt" : "best-classic.txt");
}

// A missing, unreadable or negative index counts as 0, which starts the ring at slot 0 again.
int ReplayLibrary::NextNumber() const {
  std::string text;
  std::string error;
  if (!engine::Files::Exists(_folder / "index") || !Load(_folder / "index", text, error)) return 0;
  int next = 0;
  const auto [p, ec] = std::from_chars(text.data(), text.data() + text.size(), next);
  return ec == std::errc() && next >= 0 ? next : 0;
}

std::optional<std::filesystem::path> ReplayLibrary::Latest() const {
  const int next = NextNumber();
  if (next <= 0) return std::nullopt;
  // The index names the next game, so the latest is one before it: an index of 1 means slot 0.
  const std::filesystem::path path = SlotPath((next - 1) % kKept);
  if (!engine::Files::Exists(path)) return std::nullopt;
  return path;
}

int ReplayLibrary::Store(std::string_view text, ReplayText::Mode mode, int score, int slot) {
  if (!engine::Files::CreateDirectory(_folder)) return -1;
  // A slot within the ring rewrites that replay and leaves the index alone, so a caller can pass
  // back the slot returned earlier to update the same game.
  const bool newGame = slot < 0 || slot >= kKept;
  const int next = newGame ? NextNumber() : 0;
  if (newGame) slot = next % kKept;
  // The replay first, then the index that points at it: a kill in between leaves the index on
  // the game before.
  if (!engine::Files::WriteAtomically(SlotPath(slot), Bytes(text))) return -1;
  if (newGame &&
      !engine::Files::WriteAtomically(_folder / "index", Bytes(std::to_string(next + 1)))) {
    return -1;
  }
  const std::filesystem::path best = BestPath(mode);
  // On equal scores the older best stays. The outcome of this write does not change the result, as
  // the replay is already in its slot.
  if (score > KeptScore(best)) engine::Files::WriteAtomically(best, Bytes(text));
  return slot;
}

bool ReplayLibrary::Load(const std::filesystem::path& path, std::string& text, std::string& error) {
  std::error_code ec;
  // The size is asked first so that an oversized file is never read into memory. The error_code
  // form reports a missing file without throwing.
  const auto size = std::filesystem::file_size(path, ec);
  if (ec) {
    error = "replay: cannot read " + engine::Excerpt(path.string());
    return false;
  }
  if (size > ReplayText::kMaxBytes) {
    error =
        "replay: the file is larger than " + std::to_string(ReplayText::kMaxBytes / 1024) + " KB";
    return false;
  }
  const std::optional<std::vector<std::uint8_t>> bytes = engine::Files::ReadAllBytes(path);
  if (!bytes) {
    error = "replay: cannot read " + engine::Excerpt(path.string());
    return false;
  }
  text.assign(bytes->begin(), bytes->end());
  return true;
}
