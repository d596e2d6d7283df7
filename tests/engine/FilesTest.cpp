/*
 * Exercises Files against the real file system: the data folder, plain and atomic writes, failure
 * reports and the removal of leftover temporary files. The fixture gives each test its own folder
 * and deletes it afterwards, so tests can plant links, folders and stale files freely. Two pieces
 * of process state are touched, the environment and the chosen data path; ScopedEnv restores the
 * first and TearDown resets the second.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "engine/Files.h"
#include "engine/Log.h"
#include "support/TempFolder.h"

namespace {

namespace fs = std::filesystem;
using engine::Files;
using engine::Log;

// Takes the characters alone: a literal's terminating zero is not part of the view, so "x" gives
// one byte.
std::vector<std::uint8_t> Bytes(std::string_view text) {
  return std::vector<std::uint8_t>(text.begin(), text.end());
}

// Sets or clears an environment variable for the life of the object.
class ScopedEnv {
 public:
  // The old value is copied into a string because the pointer from getenv may no longer be valid
  // once the variable is changed. An unset variable stays an empty optional, so the destructor can
  // tell it from one set to an empty string.
  ScopedEnv(const char* name, const char* value) : _name(name) {
    const char* old = std::getenv(name);
    if (old != nullptr) _old = old;
    Set(value);
  }
  ~ScopedEnv() { Set(_old ? _old->c_str() : nullptr); }
  ScopedEnv(const ScopedEnv&) = delete;
  ScopedEnv& operator=(const ScopedEnv&) = delete;

  void Set(const char* value) {
    if (value != nullptr) {
      setenv(_name, value, 1);
    } else {
      unsetenv(_name);
    }
  }

 private:
  // Only the pointer is kept, so the name must outlive the object; the callers pass literals.
  const char* _name;
  std::optional<std::string> _old;
};

class FilesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    _dir = MakeTempFolder("files");
    ASSERT_FALSE(_dir.empty());
  }
  void TearDown() override {
    // The chosen path is static state in Files and would otherwise still point into the deleted
    // folder when the next test runs.
    Files::SetPersistentDataPath({});
    // With an error code, a failed removal does not throw out of TearDown.
    std::error_code ec;
    fs::remove_all(_dir, ec);
  }

  // Temporary files anywhere under the test's folder.
  int Temporaries() const {
    int n = 0;
    for (const auto& entry : fs::recursive_directory_iterator(_dir)) {
      // Files decides what counts as a temporary name, and folders and links with such a name
      // count as well as regular files.
      n += Files::IsTemporaryName(entry.path().filename().string()) ? 1 : 0;
    }
    return n;
  }

  fs::path _dir;
};

TEST_F(FilesTest, DataFolderIsXdgThenHomeOrTheChosenOneAndIsCreatedOnDemand) {
  // The path built here lives only to the end of the statement, which is enough because setenv
  // copies the value. Since both variables point inside the test's folder, the user's own data
  // folder is never created or touched.
  ScopedEnv xdg("XDG_DATA_HOME", (_dir / "xdg").c_str());
  ScopedEnv home("HOME", (_dir / "home").c_str());
  // An empty path means no chosen folder, so the lookup falls back to the environment.
  Files::SetPersistentDataPath({});

  EXPECT_EQ(Files::PersistentDataPath(), _dir / "xdg" / "brixa");
  EXPECT_TRUE(fs::is_directory(_dir / "xdg" / "brixa"));

  const fs::path homeData = _dir / "home" / ".local" / "share" / "brixa";
  xdg.Set("relative/path");  // only absolute XDG paths count
  EXPECT_EQ(Files::PersistentDataPath(), homeData);
  xdg.Set(nullptr);
  EXPECT_EQ(Files::PersistentDataPath(), homeData);
  EXPECT_TRUE(fs::is_directory(homeData));

  Files::SetPersistentDataPath(_dir / "chosen" / "deep");
  EXPECT_EQ(Files::PersistentDataPath(), _dir / "chosen" / "deep");
  EXPECT_TRUE(fs::is_directory(_dir / "chosen" / "deep"));
}

TEST_F(FilesTest, BytesRoundTripExactly) {
  std::vector<std::uint8_t> all(3 * 256 * 100);
  // Since 7 is odd, i * 7 modulo 256 runs through every byte value before repeating: 0, 7, 14 and
  // so on. The 76800 bytes hold 300 such rounds, so zeros, line ends and high bytes all have to
  // survive.
  for (std::size_t i = 0; i < all.size(); ++i) all[i] = static_cast<std::uint8_t>(i * 7);
  const fs::path file = _dir / "all.bin";

  ASSERT_TRUE(Files::WriteAllBytes(file, all));
  EXPECT_EQ(Files::ReadAllBytes(file), all);

  // A shorter write replaces the whole content; an empty file reads as no bytes.
  ASSERT_TRUE(Files::WriteAllBytes(file, Bytes("short")));
  EXPECT_EQ(Files::ReadAllBytes(file), Bytes("short"));
  ASSERT_TRUE(Files::WriteAllBytes(file, {}));
  // The result is an optional, so this also tells an empty file, which holds an empty vector, from
  // a failed read, which holds nothing.
  EXPECT_EQ(Files::ReadAllBytes(file), std::vector<std::uint8_t>{});

  ASSERT_TRUE(Files::WriteAtomically(file, all));
  EXPECT_EQ(Files::ReadAllBytes(file), all);
}

TEST_F(FilesTest, FoldersAreCreatedWithParentsAndExistenceIsReported) {
  const fs::path deep = _dir / "a" / "b" / "c";
  EXPECT_FALSE(Files::Exists(deep));
  EXPECT_TRUE(Files::CreateDirectory(deep));
  EXPECT_TRUE(Files::Exists(deep));
  EXPECT_TRUE(Files::CreateDirectory(deep));  // already there

  ASSERT_TRUE(Files::WriteAllBytes(deep / "f", Bytes("x")));
  EXPECT_TRUE(Files::Exists(deep / "f"));
  EXPECT_FALSE(Files::Exists(deep / "f" / "below-a-file"));
}

TEST_F(FilesTest, FailuresAreReturnedAndLoggedWithThePath) {
  ASSERT_TRUE(Files::WriteAllBytes(_dir / "plain", Bytes("plain")));
  const fs::path missing = _dir / "missing" / "f";
  // The parent of this path is a regular file, so no folder can be made there.
  const fs::path underFile = _dir / "plain" / "sub";

  Log::Capture capture;
  EXPECT_EQ(Files::ReadAllBytes(missing), std::nullopt);
  EXPECT_EQ(Files::ReadAllBytes(_dir), std::nullopt);  // a folder
  EXPECT_FALSE(Files::WriteAllBytes(missing, Bytes("x")));
  // CreateDirectory accepts a folder that is already there, but not a file of the same name.
  EXPECT_FALSE(Files::CreateDirectory(_dir / "plain"));
  EXPECT_FALSE(Files::CreateDirectory(underFile));
  EXPECT_FALSE(Files::WriteAtomically(missing, Bytes("x")));
  EXPECT_FALSE(Files::Rename(missing, _dir / "other"));

  // One line for each of the seven calls above: a failure is neither silent nor reported twice.
  // The test's folder begins every path used, so finding it in the text shows that the path was
  // logged.
  ASSERT_EQ(capture.Lines().size(), 7u);
  for (const Log::Line& line : capture.Lines()) {
    EXPECT_EQ(line.level, Log::Level::Error);
    EXPECT_NE(line.text.find(_dir.string()), std::string::npos) << line.text;
  }
  // The failed writes did not create the missing parent folder on the way.
  EXPECT_FALSE(Files::Exists(_dir / "missing"));
}

TEST_F(FilesTest, AtomicWriteReplacesTheTargetAndLeavesNoTemporaryFile) {
  const fs::path file = _dir / "state.txt";
  ASSERT_TRUE(Files::WriteAtomically(file, Bytes("old")));
  ASSERT_TRUE(Files::WriteAtomically(file, Bytes("new content")));
  EXPECT_EQ(Files::ReadAllBytes(file), Bytes("new content"));
  EXPECT_EQ(Temporaries(), 0);

  // A stale temporary file from an earlier crash does not get in the way; the next start
  // removes it.
  ASSERT_TRUE(Files::WriteAllBytes(_dir / "state.txt.tmp", Bytes("stale stale stale")));
  ASSERT_TRUE(Files::WriteAtomically(file, Bytes("newer")));
  EXPECT_EQ(Files::ReadAllBytes(file), Bytes("newer"));
  // The one left is the stale file planted above. Writing neither reuses nor removes it, and the
  // write's own temporary is gone.
  EXPECT_EQ(Temporaries(), 1);
}

// The fixed temporary name of earlier versions, planted as a link to a file elsewhere or left
// as a folder: the write neither follows nor trips over it, and leaves no temporary behind.
TEST_F(FilesTest, AtomicWriteNeverFollowsNorTripsOverAPlantedTemporary) {
  const fs::path file = _dir / "prefs.txt";
  const fs::path victim = _dir / "elsewhere.txt";
  ASSERT_TRUE(Files::WriteAllBytes(victim, Bytes("not yours")));
  // A write that opened this name would go through the link and overwrite the other file.
  fs::create_symlink(victim, _dir / "prefs.txt.tmp");
  ASSERT_TRUE(Files::WriteAtomically(file, Bytes("saved")));
  EXPECT_EQ(Files::ReadAllBytes(victim), Bytes("not yours"));
  EXPECT_EQ(Files::ReadAllBytes(file), Bytes("saved"));
  EXPECT_TRUE(fs::is_symlink(_dir / "prefs.txt.tmp")) << "left for the start to remove";

  fs::remove(_dir / "prefs.txt.tmp");
  // A folder cannot be opened for writing, so a write that insisted on this name would fail here.
  ASSERT_TRUE(Files::CreateDirectory(_dir / "prefs.txt.tmp"));
  ASSERT_TRUE(Files::WriteAtomically(file, Bytes("saved again")));
  EXPECT_EQ(Files::ReadAllBytes(file), Bytes("saved again"));
  EXPECT_EQ(Temporaries(), 1) << "only the planted one: no temporary of its own is left";
}

TEST_F(FilesTest, LeftoverTemporariesAreRemovedAndNothingElse) {
  const fs::path victim = _dir / "outside" / "kept.txt";
  ASSERT_TRUE(Files::CreateDirectory(_dir / "outside"));
  ASSERT_TRUE(Files::CreateDirectory(_dir / "data" / "apps"));
  ASSERT_TRUE(Files::WriteAllBytes(victim, Bytes("kept")));
  const fs::path data = _dir / "data";
  for (const char* name :
       {"prefs.txt.tmp", "prefs.txt.tmp-0123abcd", "apps/icon.png.tmp-ffffffff"}) {
    ASSERT_TRUE(Files::WriteAllBytes(data / name, Bytes("half"))) << name;
  }
  // The link's own name marks it as temporary, so the link is removed while the file it points to
  // stays.
  fs::create_symlink(victim, data / "link.tmp-deadbeef");
  // This name is not temporary, but the folder behind it gets a file that would match; a walk that
  // followed links would delete it.
  fs::create_directory_symlink(_dir / "outside", data / "linked");
  ASSERT_TRUE(Files::WriteAllBytes(_dir / "outside" / "theirs.tmp", Bytes("theirs")));
  // Near misses that must stay: a suffix with a letter that is no hex digit, one of seven digits
  // instead of eight, a longer extension, and a bare ".tmp" with nothing before it.
  const char* others[] = {"prefs.txt", "a.tmp-0123abcx", "b.tmp-0123abc", "notes.tmpl", ".tmp"};
  for (const char* name : others) ASSERT_TRUE(Files::WriteAllBytes(data / name, Bytes("x")));

  // Three regular files, one of them in a subfolder, and the link.
  EXPECT_EQ(Files::RemoveLeftoverTemporaries(data), 4);

  for (const char* name : others) EXPECT_TRUE(Files::Exists(data / name)) << name;
  EXPECT_FALSE(Files::Exists(data / "prefs.txt.tmp"));
  EXPECT_FALSE(Files::Exists(data / "apps" / "icon.png.tmp-ffffffff"));
  // Asks about the link itself, without following it to its target.
  EXPECT_FALSE(fs::is_symlink(data / "link.tmp-deadbeef"));
  EXPECT_EQ(Files::ReadAllBytes(victim), Bytes("kept"));
  EXPECT_TRUE(Files::Exists(_dir / "outside" / "theirs.tmp")) << "a linked folder is not entered";
}

TEST_F(FilesTest, FailedAtomicWriteLeavesTheTargetAsItWas) {
  // The rename cannot replace a non-empty folder: the write fails after the temporary file
  // was written, which must be cleaned up, and the folder is untouched.
  const fs::path target = _dir / "target";
  ASSERT_TRUE(Files::CreateDirectory(target));
  ASSERT_TRUE(Files::WriteAllBytes(target / "inside", Bytes("kept")));

  Log::Capture capture;
  EXPECT_FALSE(Files::WriteAtomically(target, Bytes("new")));
  EXPECT_TRUE(capture.Contains(target.string()));
  EXPECT_EQ(Files::ReadAllBytes(target / "inside"), Bytes("kept"));
  EXPECT_EQ(Temporaries(), 0);
}

}  // namespace
