/*
 * Reads and writes whole files through POSIX calls and chooses the folder for persistent data.
 * Failed reads and writes are logged with their path and errno text, and the caller gets false or
 * nullopt. WriteAtomically fills a temporary file beside the target, syncs it, renames it over the
 * target and then syncs the folder, so a reader finds the old content or the new, not a mix.
 * IsTemporaryName knows the names this leaves after an interruption, and RemoveLeftoverTemporaries
 * deletes them.
 */
#include "engine/Files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <system_error>
#include <utility>

#include "engine/Log.h"

namespace engine {

namespace {

std::filesystem::path gDataPath;  // empty: the default folder

std::filesystem::path DefaultDataPath() {
  const char* xdg = std::getenv("XDG_DATA_HOME");
  // A relative value would tie the folder to the working directory, so it is passed over for HOME.
  if (xdg != nullptr && xdg[0] != '\0' && std::filesystem::path(xdg).is_absolute()) {
    return std::filesystem::path(xdg) / "brixa";
  }
  const char* home = std::getenv("HOME");
  if (home != nullptr && home[0] != '\0') {
    return std::filesystem::path(home) / ".local" / "share" / "brixa";
  }
  std::error_code ec;
  std::filesystem::path here = std::filesystem::current_path(ec);
  // If even the current folder is unknown, the result is the relative path "brixa-data".
  return (ec ? std::filesystem::path() : here) / "brixa-data";
}

std::string ErrnoText(int error) {
  return std::error_code(error, std::generic_category()).message();
}

// Takes the errno value as an argument, because building the line can itself change errno.
void LogFailure(std::string_view what, const std::filesystem::path& path, int error) {
  std::string line = "Files: could not ";
  line += what;
  line += " ";
  line += path.string();
  line += ": ";
  line += ErrnoText(error);
  Log::Error(line);
}

// Closes on scope exit unless released.
class Fd {
 public:
  // Takes ownership of the descriptor; a negative one marks a failed open and is not closed.
  explicit Fd(int fd) : _fd(fd) {}
  ~Fd() {
    if (_fd >= 0) ::close(_fd);
  }
  Fd(const Fd&) = delete;
  Fd& operator=(const Fd&) = delete;
  int Get() const { return _fd; }
  // Closes now and reports the result; close can report a failed delayed write.
  int Close() {
    int result = ::close(_fd);
    // Forgotten even when close failed: the number may already belong to another open file, which
    // the destructor would then close.
    _fd = -1;
    return result;
  }

 private:
  int _fd;
};

// write may take only part of the data, so the loop continues from where it stopped: if 6 of 10
// bytes go out, the next call offers 4 from offset 6. On false, errno holds the reason.
bool WriteFully(int fd, std::span<const std::uint8_t> bytes) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    done += static_cast<std::size_t>(n);
  }
  return true;
}

// Temporary names: the target's name, this mark and eight hex digits.
constexpr std::string_view kTempMark = ".tmp-";
constexpr std::size_t kTempDigits = 8;

// The process id fills the high half, so two processes starting at the same clock tick still begin
// at different points.
std::uint64_t TempSeed() {
  const auto now = std::chrono::steady_clock::now().time_since_epoch().count();
  return (static_cast<std::uint64_t>(::getpid()) << 32) ^ static_cast<std::uint64_t>(now);
}
std::atomic<std::uint64_t> gTempState{TempSeed()};

// The next number of a splitmix64 sequence: unpredictable enough that a name cannot be planted
// ahead, and a clash (a leftover, another process) is simply tried again.
std::uint64_t NextTempNumber() {
  // fetch_add returns the value before the addition, so the step is added again here; threads
  // calling together each mix a different state.
  std::uint64_t z = gTempState.fetch_add(0x9E3779B97F4A7C15ull) + 0x9E3779B97F4A7C15ull;
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  return z ^ (z >> 31);
}

// Creates the temporary file new and exclusive, never through a link, under a fresh name
// written into the last digits of `temp`; -1 with errno set when that fails.
int CreateTemporary(std::string& temp) {
  // `temp` must already end in eight placeholder digits, as AtomicTarget builds it.
  const std::size_t first = temp.size() - kTempDigits;
  for (int attempt = 0; attempt < 64; ++attempt) {
    std::uint64_t n = NextTempNumber();
    // Lowest four bits first: a number ending in hex 2f writes "f", then "2".
    for (std::size_t i = 0; i < kTempDigits; ++i, n >>= 4)
      temp[first + i] = "0123456789abcdef"[n & 15];
    const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
    // Only a name clash is worth another try; another error, such as a missing folder, would just
    // repeat.
    if (fd >= 0 || errno != EEXIST) return fd;
  }
  return -1;  // errno is EEXIST
}

int FsyncRetrying(int fd) {
  int result;
  do {
    result = ::fsync(fd);
  } while (result != 0 && errno == EINTR);
  return result;
}

}  // namespace

void Files::SetPersistentDataPath(std::filesystem::path path) { gDataPath = std::move(path); }

// Creates the folder on each call. The path is returned even when that fails, so the caller meets
// the failure when it opens a file there.
std::filesystem::path Files::PersistentDataPath() {
  std::filesystem::path path = gDataPath.empty() ? DefaultDataPath() : gDataPath;
  CreateDirectory(path);
  return path;
}

bool Files::Exists(const std::filesystem::path& path) {
  std::error_code ec;
  return std::filesystem::exists(path, ec);
}

bool Files::CreateDirectory(const std::filesystem::path& path) {
  std::error_code ec;
  std::filesystem::create_directories(path, ec);
  // create_directories returns false for a folder that already exists, so its result is ignored
  // and the folder itself is checked.
  if (!ec && std::filesystem::is_directory(path, ec)) return true;
  LogFailure("create folder", path, ec ? ec.value() : ENOTDIR);
  return false;
}

bool Files::Rename(const std::filesystem::path& from, const std::filesystem::path& to) {
  if (::rename(from.c_str(), to.c_str()) == 0) return true;
  int error = errno;
  LogFailure("rename", from, error);
  return false;
}

// Truncates the file in place, so a failure midway leaves it cut short; WriteAtomically keeps the
// old content in that case.
bool Files::WriteAllBytes(const std::filesystem::path& path, std::span<const std::uint8_t> bytes) {
  Fd fd(::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644));
  if (fd.Get() < 0) {
    LogFailure("open for writing", path, errno);
    return false;
  }
  if (!WriteFully(fd.Get(), bytes)) {
    LogFailure("write", path, errno);
    return false;
  }
  if (fd.Close() != 0) {
    LogFailure("write", path, errno);
    return false;
  }
  return true;
}

std::optional<std::vector<std::uint8_t>> Files::ReadAllBytes(const std::filesystem::path& path) {
  Fd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
  if (fd.Get() < 0) {
    LogFailure("open for reading", path, errno);
    return std::nullopt;
  }
  std::vector<std::uint8_t> bytes;
  struct stat info {};
  // The size only saves reallocations. Reading goes on to the end of the file, so one that grows
  // meanwhile or reports size 0 is still read whole.
  if (::fstat(fd.Get(), &info) == 0 && S_ISREG(info.st_mode) && info.st_size > 0) {
    bytes.reserve(static_cast<std::size_t>(info.st_size));
  }
  std::uint8_t buffer[16384];
  for (;;) {
    ssize_t n = ::read(fd.Get(), buffer, sizeof buffer);
    if (n < 0) {
      if (errno == EINTR) continue;
      LogFailure("read", path, errno);
      return std::nullopt;
    }
    if (n == 0) break;
    bytes.insert(bytes.end(), buffer, buffer + n);
  }
  return bytes;
}

// `folder` and `temp` are built from `file`, since `path` has been moved from; `file` must
// therefore be declared first in the class. "save/a.dat" gives the folder "save" and the temporary
// "save/a.dat.tmp-00000000".
Files::AtomicTarget::AtomicTarget(std::filesystem::path path)
    : file(std::move(path)), folder(file.parent_path()), temp(file.string()) {
  temp += kTempMark;
  temp.append(kTempDigits, '0');
  // A bare file name has no parent path, and opening an empty path to sync it would fail.
  if (folder.empty()) folder = ".";
}

bool Files::IsTemporaryName(std::string_view name) {
  constexpr std::string_view kLegacy = ".tmp";
  if (name.size() > kLegacy.size() && name.ends_with(kLegacy)) return true;
  const std::size_t length = kTempMark.size() + kTempDigits;
  // Something must stand before the mark: "a.tmp-0123abcd" has 14 characters against a length of
  // 13 and passes, the same name without "a" does not.
  if (name.size() <= length) return false;
  const std::string_view tail = name.substr(name.size() - length);
  if (!tail.starts_with(kTempMark)) return false;
  for (const char ch : tail.substr(kTempMark.size())) {
    if (!((ch >= '0' && ch <= '9') || (ch >= 'a' && ch <= 'f'))) return false;
  }
  return true;
}

// Must not run while a write is under way below `folder`: its temporary would be deleted and its
// rename would fail. An error in the walk ends it early, and the count so far is returned.
int Files::RemoveLeftoverTemporaries(const std::filesystem::path& folder) {
  namespace fs = std::filesystem;
  int removed = 0;
  std::error_code ec;
  // The iterator does not descend into linked folders; a link itself is only a name here.
  fs::recursive_directory_iterator it(folder, fs::directory_options::skip_permission_denied, ec);
  for (; !ec && it != fs::recursive_directory_iterator(); it.increment(ec)) {
    const fs::directory_entry& entry = *it;
    std::error_code typeError;
    if (!entry.is_symlink(typeError) && entry.is_directory(typeError)) continue;
    if (!IsTemporaryName(entry.path().filename().string())) continue;
    if (::unlink(entry.path().c_str()) == 0) {
      ++removed;
      Log::Info("Files: removed the leftover temporary file " + entry.path().string());
    } else {
      LogFailure("remove the leftover temporary file", entry.path(), errno);
    }
  }
  return removed;
}

bool Files::WriteAtomically(const std::filesystem::path& path,
                            std::span<const std::uint8_t> bytes) {
  return WriteAtomically(AtomicTarget(path), bytes);
}

// Creating the temporary rewrites the digits in `target.temp`, so one target must not serve two
// threads at once.
bool Files::WriteAtomically(const AtomicTarget& target, std::span<const std::uint8_t> bytes) {
  const std::filesystem::path& path = target.file;
  const std::string& temp = target.temp;
  const std::filesystem::path& folder = target.folder;
  {
    Fd fd(CreateTemporary(target.temp));
    if (fd.Get() < 0) {
      LogFailure("open for writing", temp, errno);
      return false;
    }
    const char* failed = nullptr;
    if (!WriteFully(fd.Get(), bytes)) {
      failed = "write";
    } else if (FsyncRetrying(fd.Get()) != 0) {
      failed = "sync";
    } else if (fd.Close() != 0) {
      failed = "close";
    }
    if (failed != nullptr) {
      // Logged before the unlink, which could overwrite errno.
      LogFailure(failed, temp, errno);
      ::unlink(temp.c_str());
      return false;
    }
  }

  // Both names are in one folder, so the rename stays within a file system and replaces an
  // existing target in one step.
  if (::rename(temp.c_str(), path.c_str()) != 0) {
    int error = errno;
    std::string line =
        "Files: could not rename " + temp + " to " + path.string() + ": " + ErrnoText(error);
    Log::Error(line);
    ::unlink(temp.c_str());
    return false;
  }

  // The rename is durable only once the folder itself is synced. Some file systems cannot
  // sync a folder at all (EINVAL); there is nothing more to do on those.
  Fd dir(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (dir.Get() < 0) {
    LogFailure("open folder", folder, errno);
    return false;
  }
  // False from here on means the new content is already in place but may not survive a power loss.
  if (FsyncRetrying(dir.Get()) != 0 && errno != EINVAL) {
    LogFailure("sync folder", folder, errno);
    return false;
  }
  return true;
}

}  // namespace engine
