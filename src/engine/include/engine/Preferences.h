#pragma once

#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

// The game's typed key-value store: int, float and text values under case-sensitive text
// keys, kept in one file ("prefs.txt") in the persistent data folder. One store per process,
// used from the main thread only.
//
// The file is read on first use. Changes stay in memory until Flush, which rewrites the whole
// file atomically, so a process killed at any moment leaves either the old or the new file.
// A damaged file (read, but not a whole valid store) is renamed to
// "prefs.txt.damaged-<unix time>", reported with Log::Error and the store starts empty. A file
// that exists but cannot be opened or read is left untouched: the store starts empty, says why
// in one error line, and writes nothing (so that nothing replaces the file) until it is loaded
// again.
class Preferences {
 public:
  enum class Type { Int, Float, String };

  // A file larger than this is not read (the game's own values take a few kilobytes): like a
  // file that cannot be read, it is left untouched, one error line says why, and nothing is
  // saved until the game restarts.
  static constexpr std::size_t kMaxFileBytes = 16u * 1024u * 1024u;

  struct Entry {
    std::string key;
    Type type = Type::Int;
    int intValue = 0;         // set when type is Int
    float floatValue = 0.0f;  // set when type is Float
    std::string stringValue;  // set when type is String
  };

  // The stored value, or defaultValue when the key is absent or holds another type.
  static int GetInt(std::string_view key, int defaultValue = 0);
  static float GetFloat(std::string_view key, float defaultValue = 0.0f);
  static std::string GetString(std::string_view key, std::string_view defaultValue = {});

  // Store a value (replacing a value of any type under the key); pending until Flush.
  static void SetInt(std::string_view key, int value);
  static void SetFloat(std::string_view key, float value);
  static void SetString(std::string_view key, std::string_view value);

  static bool HasKey(std::string_view key);
  // Both pending until Flush.
  static void DeleteKey(std::string_view key);
  static void DeleteAll();

  // Writes the whole store when something changed since the last successful flush. Returns
  // false (and logs) when the file could not be written; the changes stay pending and the
  // next Flush tries again. While the store is not saving (see IsSaving) it returns false at
  // once, without a new log line.
  static bool Flush();
  // False when the file exists but could not be read: the store then never writes it.
  static bool IsSaving();
  // True when there are changes that Flush has not written yet.
  static bool HasPendingChanges();

  // Every key in key order (bytewise), with its type and value.
  static std::vector<Entry> Entries();

  // Drops the in-memory store (and any pending changes) and reads the file now from the
  // current persistent data folder. Returns false when the file was damaged (it has then been
  // moved aside) or could not be read (left as it is, and the store does not save); the store
  // is then empty. An absent file is not an error.
  static bool Load();
  // Drops the in-memory store and any pending changes; the next use reads the file again
  // from the persistent data folder current at that time.
  static void Reset();

  // The file that the store was loaded from and flushes to (loads the store if needed).
  static std::filesystem::path FilePath();

  // The file's text, without the disk. ParseFile gives the entries of a whole, valid file in
  // key order and returns true; for any other text it leaves entries empty, says what is
  // wrong in error and returns false. FormatFile is the text Flush writes for these entries
  // (a repeated key keeps its first value).
  static bool ParseFile(std::string_view text, std::vector<Entry>& entries, std::string& error);
  static std::string FormatFile(const std::vector<Entry>& entries);
};

}  // namespace engine
