#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

// The persistent data folder and the few file operations the game needs. Failures are
// logged with Log::Error and returned as false or an empty optional; nothing here throws.
class Files {
 public:
  // Points the persistent data folder somewhere else (tests, the script runner). An empty
  // path goes back to the default: $XDG_DATA_HOME/brixa, else $HOME/.local/share/brixa.
  static void SetPersistentDataPath(std::filesystem::path path);
  // The persistent data folder, created (with its parents) if it does not exist yet.
  static std::filesystem::path PersistentDataPath();

  // True when something (file or folder) exists at the path.
  static bool Exists(const std::filesystem::path& path);
  // Creates the folder and any missing parents; true when the folder exists afterwards.
  static bool CreateDirectory(const std::filesystem::path& path);
  // Renames a file or folder; an existing target file is replaced.
  static bool Rename(const std::filesystem::path& from, const std::filesystem::path& to);

  // Replaces the file's content. Not atomic: a crash may leave a partial file. The folder
  // must exist.
  static bool WriteAllBytes(const std::filesystem::path& path, std::span<const std::uint8_t> bytes);
  static std::optional<std::vector<std::uint8_t>> ReadAllBytes(const std::filesystem::path& path);

  // Replaces the file's content so that a crash at any moment leaves either the old or the
  // new content: writes a temporary file in the same folder, syncs it, renames it over the
  // target and syncs the folder. The temporary is created new and exclusive under a fresh
  // name ("<name>.tmp-" and eight hex digits) and never through a symbolic link, so neither a
  // planted link nor a leftover of a killed run can redirect or block the write; a failed
  // write removes it.
  static bool WriteAtomically(const std::filesystem::path& path,
                              std::span<const std::uint8_t> bytes);

  // The paths one atomic write uses, worked out once for a file written again and again (the
  // preferences): writing through it touches no heap.
  struct AtomicTarget {
    explicit AtomicTarget(std::filesystem::path path);
    std::filesystem::path file;
    std::filesystem::path folder;
    // The temporary's name, its last eight characters written anew for each write (the
    // buffer is sized once).
    mutable std::string temp;
  };
  static bool WriteAtomically(const AtomicTarget& target, std::span<const std::uint8_t> bytes);

  // True for a name an atomic write gives its temporary file: "<name>.tmp-" and eight hex
  // digits, or the fixed "<name>.tmp" of earlier versions.
  static bool IsTemporaryName(std::string_view name);
  // Removes the temporaries that killed runs left in the folder and the folders under it
  // (symbolic links are removed as links, never followed); the number removed.
  static int RemoveLeftoverTemporaries(const std::filesystem::path& folder);
};

}  // namespace engine
