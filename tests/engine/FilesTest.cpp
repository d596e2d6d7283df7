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

std::vector<std::uint8_t> Bytes(std::string_view text) {
  return std::vector<std::uint8_t>(text.begin(), text.end());
}

// Sets or clears an environment variable for the life of the object.
class ScopedEnv {
 public:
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
    Files::SetPersistentDataPath({});
    std::error_code ec;
    fs::remove_all(_dir, ec);
  }

  fs::path _dir;
};

TEST_F(FilesTest, DataFolderIsXdgThenHomeOrTheChosenOneAndIsCreatedOnDemand) {
  ScopedEnv xdg("XDG_DATA_HOME", (_dir / "xdg").c_str());
  ScopedEnv home("HOME", (_dir / "home").c_str());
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
  for (std::size_t i = 0; i < all.size(); ++i) all[i] = static_cast<std::uint8_t>(i * 7);
  const fs::path file = _dir / "all.bin";

  ASSERT_TRUE(Files::WriteAllBytes(file, all));
  EXPECT_EQ(Files::ReadAllBytes(file), all);

  // A shorter write replaces the whole content; an empty file reads as no bytes.
  ASSERT_TRUE(Files::WriteAllBytes(file, Bytes("short")));
  EXPECT_EQ(Files::ReadAllBytes(file), Bytes("short"));
  ASSERT_TRUE(Files::WriteAllBytes(file, {}));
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
  const fs::path underFile = _dir / "plain" / "sub";

  Log::Capture capture;
  EXPECT_EQ(Files::ReadAllBytes(missing), std::nullopt);
  EXPECT_EQ(Files::ReadAllBytes(_dir), std::nullopt);  // a folder
  EXPECT_FALSE(Files::WriteAllBytes(missing, Bytes("x")));
  EXPECT_FALSE(Files::CreateDirectory(_dir / "plain"));
  EXPECT_FALSE(Files::CreateDirectory(underFile));
  EXPECT_FALSE(Files::WriteAtomically(missing, Bytes("x")));
  EXPECT_FALSE(Files::Rename(missing, _dir / "other"));

  ASSERT_EQ(capture.Lines().size(), 7u);
  for (const Log::Line& line : capture.Lines()) {
    EXPECT_EQ(line.level, Log::Level::Error);
    EXPECT_NE(line.text.find(_dir.string()), std::string::npos) << line.text;
  }
  EXPECT_FALSE(Files::Exists(_dir / "missing"));
}

TEST_F(FilesTest, AtomicWriteReplacesTheTargetAndLeavesNoTemporaryFile) {
  const fs::path file = _dir / "state.txt";
  ASSERT_TRUE(Files::WriteAtomically(file, Bytes("old")));
  ASSERT_TRUE(Files::WriteAtomically(file, Bytes("new content")));
  EXPECT_EQ(Files::ReadAllBytes(file), Bytes("new content"));
  EXPECT_FALSE(Files::Exists(_dir / "state.txt.tmp"));

  // A stale temporary file from an earlier crash does not get in the way.
  ASSERT_TRUE(Files::WriteAllBytes(_dir / "state.txt.tmp", Bytes("stale stale stale")));
  ASSERT_TRUE(Files::WriteAtomically(file, Bytes("newer")));
  EXPECT_EQ(Files::ReadAllBytes(file), Bytes("newer"));
  EXPECT_FALSE(Files::Exists(_dir / "state.txt.tmp"));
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
  EXPECT_FALSE(Files::Exists(_dir / "target.tmp"));
}

}  // namespace
