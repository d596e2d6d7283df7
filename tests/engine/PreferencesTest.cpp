/*
 * Tests the preferences store: typed values under string keys, held in memory, written to
 * prefs.txt by Flush and read back by Load or on first use. The store and its data folder are
 * global to the process, so the fixture gives each test a fresh folder and resets the store around
 * it. Reset followed by a read is how the tests see what is really on disk. Later tests feed in
 * damaged, unreadable and oversized files, and fork child processes where a test needs lower
 * limits, another user or a sudden death.
 */
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <limits>
#include <optional>
#include <random>
#include <set>
#include <span>
#include <string>
#include <thread>
#include <vector>

#include "engine/Files.h"
#include "engine/Log.h"
#include "engine/Preferences.h"
#include "support/TempFolder.h"

namespace {

namespace fs = std::filesystem;
using engine::Files;
using engine::Log;
using engine::Preferences;

// Comparing bits tells -0 from 0, which compare equal as floats. The copy through memcpy is the
// well-defined way to look at them.
std::uint32_t Bits(float value) {
  std::uint32_t bits;
  std::memcpy(&bits, &value, sizeof bits);
  return bits;
}

// A file that cannot be read gives a marker text, so it never passes for an empty file.
std::string ReadText(const fs::path& file) {
  std::optional<std::vector<std::uint8_t>> bytes = Files::ReadAllBytes(file);
  return bytes ? std::string(bytes->begin(), bytes->end()) : std::string("<missing>");
}

// A failed ASSERT leaves only this helper, not the test that called it.
void WriteText(const fs::path& file, std::string_view text) {
  ASSERT_TRUE(Files::WriteAllBytes(
      file, std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size())));
}

// The files come in no particular order, and the folder must exist, since the iterator throws
// otherwise.
std::vector<fs::path> DamagedFiles(const fs::path& folder) {
  std::vector<fs::path> found;
  for (const fs::directory_entry& entry : fs::directory_iterator(folder)) {
    if (entry.path().filename().string().starts_with("prefs.txt.damaged-")) {
      found.push_back(entry.path());
    }
  }
  return found;
}

class PreferencesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    _dir = MakeTempFolder("prefs");
    ASSERT_FALSE(_dir.empty());
    UseFolder(_dir / "data");
  }
  void TearDown() override {
    Preferences::Reset();
    Files::SetPersistentDataPath({});
    // The error code overload keeps a failed clean-up from throwing out of TearDown.
    std::error_code ec;
    fs::remove_all(_dir, ec);
  }

  // Points the store at another folder. The Reset matters: without it, values loaded from the
  // former folder would stay in memory and be taken for the new folder's. The folder itself is not
  // created here.
  void UseFolder(const fs::path& folder) {
    _data = folder;
    Files::SetPersistentDataPath(folder);
    Preferences::Reset();
  }
  fs::path PrefsFile() const { return _data / "prefs.txt"; }

  fs::path _dir;
  fs::path _data;
};

// A value of another type is never converted, not even an int asked for as a float, yet HasKey
// still reports the key.
TEST_F(PreferencesTest, AbsentKeysAndValuesOfAnotherTypeReadAsTheDefault) {
  EXPECT_EQ(Preferences::GetInt("SCORE", 0), 0);
  EXPECT_EQ(Preferences::GetInt("SOUND", 1), 1);
  EXPECT_EQ(Preferences::GetFloat("DelayFullBanner", 60.0f), 60.0f);
  EXPECT_EQ(Preferences::GetString("BOARD", ""), "");
  EXPECT_EQ(Preferences::GetString("BOARD", "fallback"), "fallback");
  EXPECT_FALSE(Preferences::HasKey("SCORE"));

  Preferences::SetString("text", "5");
  Preferences::SetInt("int", 5);
  Preferences::SetFloat("float", 5.0f);
  for (int pass = 0; pass < 2; ++pass) {  // in memory, then read back from the file
    EXPECT_EQ(Preferences::GetInt("text", 7), 7);
    EXPECT_EQ(Preferences::GetFloat("text", 7.5f), 7.5f);
    EXPECT_EQ(Preferences::GetString("int", "d"), "d");
    EXPECT_EQ(Preferences::GetFloat("int", 7.5f), 7.5f);
    EXPECT_EQ(Preferences::GetInt("float", 7), 7);
    EXPECT_EQ(Preferences::GetString("float", "d"), "d");
    EXPECT_TRUE(Preferences::HasKey("text") && Preferences::HasKey("int") &&
                Preferences::HasKey("float"));
    // On the second pass nothing is pending any more, and Flush must still report success.
    ASSERT_TRUE(Preferences::Flush());
    Preferences::Reset();
  }

  // Keys are case-sensitive, and a write of another type replaces the value.
  Preferences::SetInt("Key", 1);
  EXPECT_EQ(Preferences::GetInt("key", 9), 9);
  EXPECT_FALSE(Preferences::HasKey("KEY"));
  Preferences::SetString("Key", "now text");
  EXPECT_EQ(Preferences::GetInt("Key", 9), 9);
  EXPECT_EQ(Preferences::GetString("Key"), "now text");
}

TEST_F(PreferencesTest, AwkwardKeysTextsAndNumbersSurviveAReload) {
  // The file gives the byte length before each key and text, as in "s 5:BOARD 3:abc", so line
  // feeds, colons and whole fake entries inside a value are plain bytes. The explicit lengths 7
  // and 10 keep the NUL bytes, at which a bare literal would be cut.
  const std::vector<std::pair<std::string, std::string>> texts = {
      {"", "the empty key"},
      {"empty", ""},
      {"lines", "a\nb\n\nc\n"},
      {"separators", "1:0:1\n0:1:1|x|y\\n\\\\ end 3\n"},
      {std::string("nul\0key", 7), std::string("nul\0value\0", 10)},
      {"utf8 ü €", "grüße 日本 \xF0\x9F\x98\x80"},
      {"not utf8", "\xFF\xFE\x80"},
      {"looks like an entry", "\ni 5:SCORE 9\nend 1\n"},
      {"\ns 3:key 2:", "12:"},
      {"long", std::string(100000, 'x') + "\n"},
  };
  const std::vector<std::pair<std::string, float>> floats = {
      {"f.tenth", 0.1f},
      {"f.third", 1.0f / 3.0f},
      {"f.negzero", -0.0f},
      {"f.denorm", std::numeric_limits<float>::denorm_min()},
      {"f.min", std::numeric_limits<float>::min()},
      {"f.max", std::numeric_limits<float>::max()},
      {"f.lowest", std::numeric_limits<float>::lowest()},
      {"f.inf", std::numeric_limits<float>::infinity()},
      {"f.neginf", -std::numeric_limits<float>::infinity()},
      {"f.big", 16777217.0f},
      {"f.sixty", 60.0f},
  };
  const std::vector<std::pair<std::string, int>> ints = {
      {"i.min", std::numeric_limits<int>::min()},
      {"i.max", std::numeric_limits<int>::max()},
      {"i.zero", 0},
      {"i.minus", -1},
  };
  for (const auto& [key, value] : texts) Preferences::SetString(key, value);
  for (const auto& [key, value] : floats) Preferences::SetFloat(key, value);
  for (const auto& [key, value] : ints) Preferences::SetInt(key, value);
  Preferences::SetFloat("f.nan", std::numeric_limits<float>::quiet_NaN());
  ASSERT_TRUE(Preferences::Flush());
  EXPECT_TRUE(ReadText(PrefsFile()).starts_with("brixa-prefs 1\n"));

  // Drop the values in memory, or the checks below would pass without the file being read.
  Preferences::Reset();
  Log::Capture capture;
  ASSERT_TRUE(Preferences::Load());
  EXPECT_TRUE(capture.Lines().empty());
  // The default "?" differs from all the stored texts, so a lost key cannot pass for the empty
  // text.
  for (const auto& [key, value] : texts) EXPECT_EQ(Preferences::GetString(key, "?"), value);
  for (const auto& [key, value] : floats) {
    EXPECT_EQ(Bits(Preferences::GetFloat(key, 1234.5f)), Bits(value)) << key;
  }
  for (const auto& [key, value] : ints) EXPECT_EQ(Preferences::GetInt(key, 1234), value) << key;
  EXPECT_TRUE(std::isnan(Preferences::GetFloat("f.nan", 0.0f)));

  // Every key is listed once, in key order, with its type.
  std::vector<Preferences::Entry> entries = Preferences::Entries();
  ASSERT_EQ(entries.size(), texts.size() + floats.size() + ints.size() + 1);
  // Strictly less for each neighbouring pair proves both the order and that no key comes twice.
  for (std::size_t i = 1; i < entries.size(); ++i) EXPECT_LT(entries[i - 1].key, entries[i].key);
  for (const Preferences::Entry& entry : entries) {
    if (entry.key == "i.min") {
      EXPECT_EQ(entry.type, Preferences::Type::Int);
      EXPECT_EQ(entry.intValue, std::numeric_limits<int>::min());
    } else if (entry.key == "f.tenth") {
      EXPECT_EQ(entry.type, Preferences::Type::Float);
      EXPECT_EQ(entry.floatValue, 0.1f);
    } else if (entry.key == "lines") {
      EXPECT_EQ(entry.type, Preferences::Type::String);
      EXPECT_EQ(entry.stringValue, "a\nb\n\nc\n");
    }
  }
}

TEST_F(PreferencesTest, FloatsAreWrittenAsTheirShortestExactTextAndReadBackBitForBit) {
  struct Case {
    float value;
    const char* text;
  };
  // Of the plain and the exponent form the shorter is expected, and the plain one on a tie: 1e7
  // becomes 1e+07, five characters against eight, while 0.001 stays, as 1e-03 is just as long. The
  // literal 16777217 is one more than 2 to the 24th, which a float cannot hold, so it is already
  // 16777216 before it is formatted.
  const std::vector<Case> cases = {
      {0.1f, "0.1"},
      {0.0f, "0"},
      {-0.0f, "-0"},
      {0.5f, "0.5"},
      {-2.75f, "-2.75"},
      {60.0f, "60"},
      {100.0f, "100"},
      {1.0f / 3.0f, "0.33333334"},
      {0.001f, "0.001"},
      {0.0001f, "1e-04"},  // shorter than 0.0001
      {1.5e-5f, "1.5e-05"},
      {123.456f, "123.456"},
      {1e7f, "1e+07"},
      {12345678.0f, "12345678"},
      {123456789.0f, "123456792"},  // a whole number is written exactly
      {16777217.0f, "16777216"},
      {1e10f, "1e+10"},
      {std::numeric_limits<float>::denorm_min(), "1e-45"},
      {1e-40f, "1e-40"},  // subnormal
      {std::numeric_limits<float>::min(), "1.1754944e-38"},
      {std::numeric_limits<float>::max(), "3.4028235e+38"},
      {std::numeric_limits<float>::lowest(), "-3.4028235e+38"},
      // Powers of two whose nearest digits fall short below: the next digits up are exact.
      {std::ldexp(1.0f, 87), "1.5474251e+26"},
      {std::ldexp(1.0f, -96), "1.2621775e-29"},
      {std::numeric_limits<float>::infinity(), "inf"},
      {-std::numeric_limits<float>::infinity(), "-inf"},
      {std::numeric_limits<float>::quiet_NaN(), "nan"},
      {-std::numeric_limits<float>::quiet_NaN(), "-nan"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    Preferences::Entry entry;
    entry.key = "F";
    entry.type = Preferences::Type::Float;
    entry.floatValue = c.value;
    const std::string text = Preferences::FormatFile({entry});
    // A whole file is a header with the format version, one line per entry, and an end line with
    // the number of entries. For 0.1 the entry reads "f 1:F 0.1": type, key length, key, value.
    EXPECT_EQ(text, std::string("brixa-prefs 1\nf 1:F ") + c.text + "\nend 1\n");
    std::vector<Preferences::Entry> back;
    std::string error;
    ASSERT_TRUE(Preferences::ParseFile(text, back, error)) << error;
    ASSERT_EQ(back.size(), 1u);
    EXPECT_EQ(back[0].type, Preferences::Type::Float);
    // NaN is unequal to itself and its remaining bits are not promised, so only its being NaN and
    // its sign are compared.
    if (std::isnan(c.value)) {
      EXPECT_TRUE(std::isnan(back[0].floatValue));
      EXPECT_EQ(std::signbit(back[0].floatValue), std::signbit(c.value));
    } else {
      EXPECT_EQ(Bits(back[0].floatValue), Bits(c.value));
    }
  }

  // The store writes the same text to its file.
  Preferences::SetFloat("F", 0.1f);
  ASSERT_TRUE(Preferences::Flush());
  EXPECT_EQ(ReadText(PrefsFile()), "brixa-prefs 1\nf 1:F 0.1\nend 1\n");

  // Other spellings of a float that a file may hold read as that float.
  const std::vector<std::pair<const char*, float>> spellings = {
      {"0.10", 0.1f},
      {"1.", 1.0f},
      {".5", 0.5f},
      {"1E5", 1e5f},
      {"2.5e+1", 25.0f},
      {"INF", std::numeric_limits<float>::infinity()},
      {"-infinity", -std::numeric_limits<float>::infinity()},
  };
  for (const auto& [spelling, value] : spellings) {
    std::vector<Preferences::Entry> back;
    std::string error;
    ASSERT_TRUE(Preferences::ParseFile(
        std::string("brixa-prefs 1\nf 1:F ") + spelling + "\nend 1\n", back, error))
        << spelling << ": " << error;
    EXPECT_EQ(Bits(back[0].floatValue), Bits(value)) << spelling;
  }
}

TEST_F(PreferencesTest, ChangesReachTheFileOnlyOnFlush) {
  Preferences::SetInt("SCORE", 10);
  Preferences::SetString("BOARD", "board");
  EXPECT_TRUE(Preferences::HasPendingChanges());
  EXPECT_FALSE(Files::Exists(PrefsFile()));
  ASSERT_TRUE(Preferences::Flush());
  EXPECT_FALSE(Preferences::HasPendingChanges());
  // Kept to show that the three changes below leave the file's bytes alone until the next flush.
  const std::string flushed = ReadText(PrefsFile());

  Preferences::SetInt("SCORE", 20);
  Preferences::DeleteKey("BOARD");
  Preferences::SetFloat("DelayFullBanner", 30.0f);
  EXPECT_EQ(Preferences::GetInt("SCORE"), 20);
  EXPECT_FALSE(Preferences::HasKey("BOARD"));
  EXPECT_EQ(ReadText(PrefsFile()), flushed);

  // Dropping the store loses what was not flushed.
  Preferences::Reset();
  // Back to 10 from the flushed file; the 20, the deletion and the new float existed only in
  // memory.
  EXPECT_EQ(Preferences::GetInt("SCORE"), 10);
  EXPECT_EQ(Preferences::GetString("BOARD"), "board");
  EXPECT_FALSE(Preferences::HasKey("DelayFullBanner"));

  // Writing what is already stored, or deleting what is absent, changes nothing.
  Preferences::SetInt("SCORE", 10);
  Preferences::SetString("BOARD", "board");
  Preferences::DeleteKey("absent");
  EXPECT_FALSE(Preferences::HasPendingChanges());
  // With the file gone, any write by Flush would bring it back and be seen.
  fs::remove(PrefsFile());
  EXPECT_TRUE(Preferences::Flush());
  EXPECT_FALSE(Files::Exists(PrefsFile()));  // nothing changed, so nothing was written

  Preferences::DeleteAll();
  EXPECT_FALSE(Preferences::HasKey("SCORE"));
  EXPECT_TRUE(Preferences::HasPendingChanges());
  // An emptied store is a change like any other: it has to reach the file, or the reload would
  // bring SCORE back.
  ASSERT_TRUE(Preferences::Flush());
  Preferences::Reset();
  EXPECT_TRUE(Preferences::Entries().empty());
  EXPECT_EQ(Preferences::FilePath(), PrefsFile());
}

TEST_F(PreferencesTest, AFailedFlushKeepsTheChangesForTheNextOne) {
  // The data folder's name is taken by a file, so nothing can be written there.
  UseFolder(_dir / "blocked");
  WriteText(_dir / "blocked", "a file");
  Log::Capture capture;
  Preferences::SetInt("SCORE", 5);
  EXPECT_FALSE(Preferences::Flush());
  EXPECT_TRUE(capture.Contains("Preferences: could not save " + PrefsFile().string()));
  EXPECT_TRUE(Preferences::HasPendingChanges());
  EXPECT_EQ(Preferences::GetInt("SCORE"), 5);

  fs::remove(_dir / "blocked");
  // The same pending value goes out now, with no new Set call, and Flush has to create the folder
  // that the file was blocking.
  EXPECT_TRUE(Preferences::Flush());
  EXPECT_FALSE(Preferences::HasPendingChanges());
  Preferences::Reset();
  EXPECT_EQ(Preferences::GetInt("SCORE"), 5);
}

// Out of file descriptors (a flood of transfers, a low `ulimit -n`): the save fails, says why,
// keeps its changes pending and goes through at the next flush once descriptors are free. In
// a child process, whose descriptor limit is lowered for the case.
TEST_F(PreferencesTest, ASaveOutOfDescriptorsKeepsItsChangesForTheNextFlush) {
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  // The child reports through its exit code, a different number for each step that can go wrong.
  // It leaves by _exit, so it neither runs the parent's exit handlers nor goes on with the
  // remaining tests.
  if (child == 0) {
    Preferences::SetInt("SCORE", 1);
    if (!Preferences::Flush()) _exit(10);
    // Lowering the hard limit as well cannot be undone by an ordinary process, which is one reason
    // to do this in a child.
    const rlimit low{64, 64};
    if (setrlimit(RLIMIT_NOFILE, &low) != 0) _exit(11);
    std::vector<int> taken;
    // Duplicate standard input until the system refuses, which leaves no descriptor for the save.
    for (int fd = dup(0); fd >= 0; fd = dup(0)) taken.push_back(fd);
    Log::Capture capture;
    Preferences::SetInt("SCORE", 5);
    if (Preferences::Flush()) _exit(12);
    if (!Preferences::HasPendingChanges()) _exit(13);
    if (!capture.Contains("Too many open files")) _exit(14);
    for (const int fd : taken) close(fd);
    if (!Preferences::Flush() || Preferences::HasPendingChanges()) _exit(15);
    // Read the value back from the file, since the one in memory would be 5 whether or not the
    // save went through.
    Preferences::Reset();
    _exit(Preferences::GetInt("SCORE") == 5 ? 0 : 16);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status)) << status;
  EXPECT_EQ(WEXITSTATUS(status), 0);
}

TEST_F(PreferencesTest, DamagedFilesAreMovedAsideReportedAndReadAsDefaults) {
  const std::string h = "brixa-prefs 1\n";
  const std::string score = "i 5:SCORE 7\n";
  struct Case {
    const char* name;
    std::string bytes;
  };
  // Many cases put a sound SCORE entry of 7 before the damage, to show that the good part of a
  // damaged file is not kept. Some numbers sit just outside a range: 2147483648 is one more than
  // the largest int, and 1e-50 lies below the smallest float and must not quietly become 0. The
  // huge length is ten times 2 to the 64th, which would wrap to 0 in unchecked 64-bit arithmetic.
  // The garbage has an explicit length of 8 because it begins with a NUL.
  const std::vector<Case> cases = {
      {"empty file", ""},
      {"other header", "prefs 1\n" + score + "end 1\n"},
      {"newer version", "brixa-prefs 2\n" + score + "end 1\n"},
      {"header without line feed", "brixa-prefs 1"},
      {"header only", h},
      {"cut in an entry", h + "i 5:SCO"},
      {"cut in a text", h + score + "s 5:BOARD 10:abc"},
      {"cut before the end line", h + score},
      {"cut in the end line", h + score + "end "},
      {"bad number", h + "i 5:SCORE 7x\nend 1\n"},
      {"empty number", h + "i 5:SCORE \nend 1\n"},
      {"number with a plus", h + "i 5:SCORE +7\nend 1\n"},
      {"int too big", h + "i 5:SCORE 2147483648\nend 1\n"},
      {"float too big", h + score + "f 1:F 1e999\nend 2\n"},
      {"float too small", h + score + "f 1:F 1e-50\nend 2\n"},
      {"hexadecimal float", h + score + "f 1:F 0x1p3\nend 2\n"},
      {"float after a space", h + score + "f 1:F  1.5\nend 2\n"},
      {"float with a plus", h + score + "f 1:F +1.5\nend 2\n"},
      {"float cut in its exponent", h + score + "f 1:F 1e\nend 2\n"},
      {"unknown type", h + score + "b 4:FLAG 1\nend 2\n"},
      {"text longer than the file", h + score + "s 5:BOARD 999:abc\nend 2\n"},
      {"key longer than the file", h + "i 99:SCORE 7\nend 1\n"},
      {"huge length", h + score + "s 5:BOARD 184467440737095516160:abc\nend 2\n"},
      {"negative length", h + score + "s 5:BOARD -1:abc\nend 2\n"},
      {"text without its line feed", h + score + "s 5:BOARD 3:abcXend 2\n"},
      {"missing space", h + "i 5:SCORE7\nend 1\n"},
      {"wrong entry count", h + score + "end 2\n"},
      {"bytes after the end", h + score + "end 1\nextra"},
      {"repeated key", h + score + score + "end 2\n"},
      {"binary garbage", std::string("\x00\xFF\x7F\n\x01:\x00 ", 8) + score},
  };
  for (std::size_t i = 0; i < cases.size(); ++i) {
    SCOPED_TRACE(cases[i].name);
    // A folder for each case, so that the count of files moved aside starts at zero.
    UseFolder(_dir / ("case" + std::to_string(i)));
    ASSERT_TRUE(Files::CreateDirectory(_data));
    WriteText(PrefsFile(), cases[i].bytes);

    // One entry is put in beforehand, so an empty result proves that ParseFile clears the list
    // when it fails.
    std::vector<Preferences::Entry> parsed(1);
    std::string error;
    EXPECT_FALSE(Preferences::ParseFile(cases[i].bytes, parsed, error));
    EXPECT_TRUE(parsed.empty());
    EXPECT_FALSE(error.empty());

    Log::Capture capture;
    // 42 is neither the 7 in the file nor a zero, so it can only be the caller's default.
    EXPECT_EQ(Preferences::GetInt("SCORE", 42), 42);  // first use loads the file
    EXPECT_TRUE(Preferences::Entries().empty());

    std::vector<fs::path> aside = DamagedFiles(_data);
    ASSERT_EQ(aside.size(), 1u);
    EXPECT_EQ(ReadText(aside[0]), cases[i].bytes);
    EXPECT_FALSE(Files::Exists(PrefsFile()));
    // One error line in all, which names both the damaged file and the place it was moved to, so
    // that a player can find it again.
    ASSERT_EQ(capture.Lines().size(), 1u);
    EXPECT_EQ(capture.Lines()[0].level, Log::Level::Error);
    EXPECT_NE(capture.Lines()[0].text.find(PrefsFile().string() + " is damaged"), std::string::npos)
        << capture.Lines()[0].text;
    EXPECT_NE(capture.Lines()[0].text.find(aside[0].string()), std::string::npos);

    // The game goes on with a fresh file.
    Preferences::SetInt("SCORE", 1);
    ASSERT_TRUE(Preferences::Flush());
    EXPECT_TRUE(Preferences::Load());
    EXPECT_EQ(Preferences::GetInt("SCORE"), 1);
  }
}

// What a store that could not read its file does, as one exit code of a child process: the
// load fails with one error line saying why, and nothing is ever written.
int UnreadableStoreFault(const fs::path& file, std::string_view reason) {
  Log::Capture capture;
  if (Preferences::Load()) return 10;
  if (Preferences::IsSaving()) return 11;
  if (capture.Lines().size() != 1 || capture.Lines()[0].level != Log::Level::Error) return 12;
  const std::string& line = capture.Lines()[0].text;
  if (line.find("could not read " + file.string() + " (" + std::string(reason) + ")") ==
      std::string::npos) {
    return 13;
  }
  // The game plays on from defaults, and its writes stay in memory.
  if (Preferences::GetInt("HSCORE", 0) != 0) return 14;
  Preferences::SetInt("HSCORE", 5);
  if (Preferences::Flush()) return 15;
  // Deleting everything must not become a way round the block: a flush of the emptied store would
  // replace the player's file.
  Preferences::DeleteAll();
  if (Preferences::Flush()) return 16;
  if (Preferences::GetInt("HSCORE", 0) != 0 || !Preferences::HasPendingChanges()) return 17;
  if (capture.Lines().size() != 1) return 18;  // said once, not at every save
  return 0;
}

TEST_F(PreferencesTest, AFileThatCannotBeReadIsLeftAsItIsAndNothingIsSaved) {
  // A folder in the file's place: it opens, but reading fails, whoever we are.
  ASSERT_TRUE(Files::CreateDirectory(PrefsFile()));
  EXPECT_EQ(UnreadableStoreFault(PrefsFile(), "Is a directory"), 0);
  EXPECT_TRUE(fs::is_directory(PrefsFile()));
  EXPECT_TRUE(DamagedFiles(_data).empty());
  EXPECT_FALSE(Files::Exists(_data / "prefs.txt.tmp"));
  // Loaded again (the next start), once the file can be read, it saves again.
  fs::remove(PrefsFile());
  // Load returns true although there is no file now: a missing file is an empty store, not an
  // error, and it turns saving on again.
  EXPECT_TRUE(Preferences::Load());
  Preferences::SetInt("HSCORE", 5);
  EXPECT_TRUE(Preferences::Flush());
}

// A valid file past the size cap (one huge value under a key the game never reads) is not
// read at all, like a file that cannot be read: left untouched, and nothing is saved. At the
// cap it is read as usual.
TEST_F(PreferencesTest, AFilePastTheSizeCapIsLeftAsItIsAndNothingIsSaved) {
  const std::string head = "brixa-prefs 1\ni 6:HSCORE 4200\ns 6:unused ";
  const std::string tail = "\nend 2\n";
  // Builds a valid file of exactly the given size by stretching the unused text. The fixed parts
  // take 57 bytes: 41 for the head, 9 for the length with its colon and 7 for the tail. A 16 MiB
  // file of 16777216 bytes therefore holds a text of 16777159. The length is always printed with
  // eight digits, so the sum does not shift with the value.
  auto storeOf = [&](std::size_t bytes) {
    const std::size_t value = bytes - head.size() - tail.size() - 9;  // "NNNNNNNN:" below
    char length[16];
    std::snprintf(length, sizeof length, "%08zu:", value);
    return head + length + std::string(value, 'x') + tail;
  };
  const std::string over = storeOf(Preferences::kMaxFileBytes + 1);
  ASSERT_EQ(over.size(), Preferences::kMaxFileBytes + 1);
  ASSERT_TRUE(Files::CreateDirectory(_data));
  WriteText(PrefsFile(), over);
  EXPECT_EQ(UnreadableStoreFault(PrefsFile(), "larger than the 16 MiB a preferences file may hold"),
            0);
  EXPECT_EQ(fs::file_size(PrefsFile()), over.size()) << "left untouched";
  EXPECT_TRUE(DamagedFiles(_data).empty());

  // One byte less than before, and the same store that refused to save loads normally.
  WriteText(PrefsFile(), storeOf(Preferences::kMaxFileBytes));
  EXPECT_TRUE(Preferences::Load());
  EXPECT_EQ(Preferences::GetInt("HSCORE", 0), 4200);
}

TEST_F(PreferencesTest, AFileWithoutReadPermissionIsLeftAsItIsAndNothingIsSaved) {
  // The player's file, mode 000, in a folder anyone may write to: only the read permission
  // keeps the game out. Root reads any file, so the game runs as the user nobody then.
  const fs::path folder = fs::temp_directory_path() / ("brixa-prefs-" + std::to_string(getpid()));
  fs::remove_all(folder);
  ASSERT_TRUE(Files::CreateDirectory(folder));
  fs::permissions(folder, fs::perms::all);
  const fs::path file = folder / "prefs.txt";
  const std::string stored = "brixa-prefs 1\ni 6:HSCORE 4200\nend 1\n";
  WriteText(file, stored);
  fs::permissions(file, fs::perms::none);

  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    // The group goes first, because once the user id is given up the process may no longer change
    // its group. Exit code 77 makes the parent skip the test instead of failing it.
    if (geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) _exit(77);
    // The child inherited the parent's store and data path, so it has to be pointed at this folder
    // before the load.
    Files::SetPersistentDataPath(folder);
    Preferences::Reset();
    _exit(UnreadableStoreFault(file, "Permission denied"));
  }
  int status = 0;
  waitpid(child, &status, 0);
  ASSERT_TRUE(WIFEXITED(status)) << status;
  if (WEXITSTATUS(status) == 77) GTEST_SKIP() << "cannot run as the user nobody here";
  EXPECT_EQ(WEXITSTATUS(status), 0);

  EXPECT_EQ(fs::status(file).permissions() & fs::perms::all, fs::perms::none);
  // Give the owner access again only after the mode was checked, so that the test can read the
  // file.
  fs::permissions(file, fs::perms::owner_read | fs::perms::owner_write);
  EXPECT_EQ(ReadText(file), stored) << "the high score is still there";
  std::vector<std::string> names;
  for (const fs::directory_entry& entry : fs::directory_iterator(folder)) {
    names.push_back(entry.path().filename().string());
  }
  // The complete list of names also rules out a leftover temporary file.
  EXPECT_EQ(names, std::vector<std::string>{"prefs.txt"}) << "nothing moved aside or written";
  fs::remove_all(folder);
}

TEST_F(PreferencesTest, EveryCutOrChangedByteOfAFileIsHandledAndNothingIsOverwritten) {
  Preferences::SetInt("SCORE", 120);
  Preferences::SetFloat("DelayFullBanner", 0.1f);
  Preferences::SetString("BOARD", "0:1\n1:0");
  Preferences::SetString("", "");
  ASSERT_TRUE(Preferences::Flush());
  const std::string valid = ReadText(PrefsFile());

  // Every proper prefix is a cut file. All of them are moved aside within the same second or
  // two, so the names must not collide: each keeps its own bytes.
  {
    Log::Capture capture;
    // From the empty file up to all but the last byte. A failed load moves the file aside, so each
    // round writes prefs.txt anew.
    for (std::size_t length = 0; length < valid.size(); ++length) {
      WriteText(PrefsFile(), valid.substr(0, length));
      EXPECT_FALSE(Preferences::Load()) << length;
      EXPECT_TRUE(Preferences::Entries().empty());
    }
    std::set<std::string> kept;
    for (const fs::path& file : DamagedFiles(_data)) kept.insert(ReadText(file));
    // The prefixes all differ in length, so the set holds one text for each only if no file moved
    // aside replaced another.
    EXPECT_EQ(kept.size(), valid.size());
    EXPECT_EQ(capture.Count(" is damaged ("), static_cast<int>(valid.size()));
  }

  // Changed bytes must never crash nor read out of bounds; a file that still parses keeps
  // exactly its entries.
  Log::Capture capture;
  for (std::size_t at = 0; at < valid.size(); ++at) {
    // These bytes hit the format where it is touchy: line ends, length separators, spaces, digits
    // that enlarge a length or count, and a byte that is not valid UTF-8. Some changes still give
    // a valid file, such as another digit in a value, so Load may succeed here.
    for (char replacement : {'\n', ':', ' ', '9', '\xFF'}) {
      std::string changed = valid;
      changed[at] = replacement;
      WriteText(PrefsFile(), changed);
      if (!Preferences::Load()) {
        EXPECT_TRUE(Preferences::Entries().empty());
      }
    }
    // Clear the moved files after each position, or hundreds would pile up in the folder.
    for (const fs::path& file : DamagedFiles(_data)) fs::remove(file);
  }
}

// ---- The kill test: a process killed while flushing leaves a whole old or new state. ----

constexpr int kStateKeys = 24;

// A text that can be worked out again from its number, which must not be negative. For 30 it is
// the line "generation 30" followed by 1504 times the letter e, as 30 leaves 4 both by 13 and by
// 26. The changing length makes the file size vary between states.
std::string Filler(int generation) {
  return "generation " + std::to_string(generation) + "\n" +
         std::string(1500 + generation % 13, static_cast<char>('a' + generation % 26));
}

// Sets a complete state derived from one number, so that a mixture of two states can be
// recognised. For generation 3 and k = 5 the values are 305, 3.625 and Filler(8). StateMismatch
// repeats these formulas, so the two must be changed together. Nothing is flushed here.
void ApplyState(int generation) {
  Preferences::SetInt("generation", generation);
  for (int k = 0; k < kStateKeys; ++k) {
    const std::string key = "key" + std::to_string(k);
    Preferences::SetInt(key + ".int", generation * 100 + k);
    Preferences::SetFloat(key + ".float", static_cast<float>(generation) + k / 8.0f);
    Preferences::SetString(key + ".text", Filler(generation + k));
  }
  // Even and odd states have different keys as well.
  if (generation % 2 == 0) {
    Preferences::SetInt("even", generation);
    Preferences::DeleteKey("odd");
  } else {
    Preferences::SetString("odd", std::to_string(generation));
    Preferences::DeleteKey("even");
  }
}

// Empty when the store holds exactly the state of its own generation.
std::string StateMismatch() {
  const int generation = Preferences::GetInt("generation", -1);
  if (generation < 0) return "no generation";
  // The generation, one even or odd key and three values for each of the 24 keys make 74. A state
  // that kept both parity keys would have 75.
  if (Preferences::Entries().size() != 2 + 3 * kStateKeys) return "wrong number of keys";
  for (int k = 0; k < kStateKeys; ++k) {
    const std::string key = "key" + std::to_string(k);
    // The floats can be compared exactly, because eighths added to a small whole number have no
    // rounding error.
    if (Preferences::GetInt(key + ".int", -1) != generation * 100 + k ||
        Preferences::GetFloat(key + ".float", -1.0f) != static_cast<float>(generation) + k / 8.0f ||
        Preferences::GetString(key + ".text") != Filler(generation + k)) {
      return "mixed values at " + key + " in generation " + std::to_string(generation);
    }
  }
  const bool even = generation % 2 == 0;
  if (even ? Preferences::GetInt("even", -1) != generation
           : Preferences::GetString("odd") != std::to_string(generation)) {
    return "wrong even/odd key in generation " + std::to_string(generation);
  }
  return {};
}

TEST_F(PreferencesTest, AProcessKilledWhileFlushingLeavesTheOldOrTheNewState) {
  ApplyState(0);
  ASSERT_TRUE(Preferences::Flush());

  // A fixed seed gives the same series of delays in each run, though the moment a kill hits still
  // depends on scheduling.
  std::mt19937 random(20240611);
  std::uniform_int_distribution<int> delayMicros(0, 8000);
  int lastGeneration = 0;
  for (int round = 0; round < 30; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    int ready[2];
    ASSERT_EQ(pipe(ready), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      // Child: write state after state as fast as it can; tell the parent after the first.
      close(ready[0]);
      // Starts just after the last state known to be on disk and has no way out but an error or
      // the kill.
      for (int generation = lastGeneration + 1;; ++generation) {
        ApplyState(generation);
        if (!Preferences::Flush()) _exit(3);
        // The byte goes out only after the first flush has returned, so the parent knows that at
        // least this generation is complete.
        if (generation == lastGeneration + 1 && write(ready[1], "x", 1) != 1) _exit(4);
      }
    }
    // With the parent's copy of the write end closed, a child that dies early closes the pipe and
    // poll returns at once, not after ten seconds. That also counts as started, so the check of
    // the exit status below has to catch it.
    close(ready[1]);
    pollfd waitReady{ready[0], POLLIN, 0};
    const bool started = poll(&waitReady, 1, 10000) == 1;
    // Up to eight milliseconds more, so that over the rounds the kill lands at different points of
    // the later flushes.
    std::this_thread::sleep_for(std::chrono::microseconds(delayMicros(random)));
    // SIGKILL cannot be caught, so the child gets no chance to finish or tidy up its write.
    kill(child, SIGKILL);
    int status = 0;
    waitpid(child, &status, 0);
    close(ready[0]);
    // Checked only once the child has been killed and waited for, so a failure here leaves no
    // process writing on.
    ASSERT_TRUE(started) << "the child never flushed";
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL)
        << "the child stopped by itself with status " << status;

    Log::Capture capture;
    // The parent's store still holds the state of the round before; Load replaces it with what the
    // child left in the file.
    ASSERT_TRUE(Preferences::Load());
    EXPECT_TRUE(capture.Lines().empty());
    ASSERT_EQ(StateMismatch(), "");
    const int generation = Preferences::GetInt("generation");
    ASSERT_GT(generation, lastGeneration);  // the child's first flush was complete
    lastGeneration = generation;
  }
  // None of the kills left a file that Load took for damaged.
  EXPECT_TRUE(DamagedFiles(_data).empty());
}

}  // namespace
