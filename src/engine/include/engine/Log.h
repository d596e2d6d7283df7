#pragma once

// How the game treats what goes wrong (docs/errors.md has the examples):
//
// - Outside data (the preferences file and stored values, downloads, remote values, scripts,
//   command lines) is checked where it is read. What is wrong is logged here with
//   Log::Error, echoing at most a short, escaped part of the input (Excerpt below), and replaced by
//   the default the game documents; nothing the player stored is lost or overwritten for it. Such
//   input never stops the program.
// - Wiring faults (a scene reference the code requires and was not given, a behaviour a
//   template carries that cannot copy itself, an object given to a pool that did not make
//   it, a spawn without a template) are mistakes of our own code. They are checked with
//   ENGINE_EXPECT (engine/Expect.h), which stops a debug build with a message naming the
//   object, and in a release build logs it as an error and lets the caller go on safely.
// - Neither is an exception: the game throws nothing of its own.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

// Outside text (a script line, a stored value, a downloaded file) as it may appear in an error or
// log line: at most `maxChars` characters, then "…"; line feeds, tabs and other control bytes,
// backslashes and bytes that are not UTF-8 written as escapes ("\n", "\t", "\\", "\x00"),
// so that one report is one line of bounded length whatever the input holds.
std::string Excerpt(std::string_view text, std::size_t maxChars = 60);

// Plain text lines at info or error level. Lines go to standard error unless a capture is
// active; tests capture them to check what the game reported.
class Log {
 public:
  enum class Level { Info, Error };
  struct Line {
    Level level;
    std::string text;
  };

  static void Info(std::string_view text);
  static void Error(std::string_view text);
  // An error-level line that reports no failure of the game's own: the ad networks' running
  // commentary ("Init Ads", "Reload Banner", a load that found no fill). It is recorded at error
  // level as a phone's log would show it, but printed only with --verbose like an info line.
  static void Diagnostic(std::string_view text);

  // While a Capture lives, lines are recorded into it (and not printed unless echo is on).
  class Capture {
   public:
    explicit Capture(bool echo = false);
    ~Capture();
    Capture(const Capture&) = delete;
    Capture& operator=(const Capture&) = delete;

    const std::vector<Line>& Lines() const { return _lines; }
    bool Contains(std::string_view text) const;
    int Count(std::string_view text) const;
    void Clear() { _lines.clear(); }

   private:
    friend class Log;
    std::vector<Line> _lines;
    bool _echo;
    Capture* _previous;
  };

  // Silences printing (captures still record); the headless runner uses it so that its
  // standard output carries only state lines.
  static void SetQuiet(bool quiet);
  // Whether info lines are printed (errors always are, unless quiet); on by default. The
  // program turns it off unless asked for --verbose, so that its own messages are errors only.
  static void SetVerbose(bool verbose);
  // Whether an info line would be printed or recorded now: a line built only to be logged
  // (in a path that runs every deal, say) is built only then.
  static bool InfoWanted();
  // Whether an error line would go anywhere (not quiet, or captured): a caller that builds a
  // long report may skip the work when none would.
  static bool ErrorWanted();

 private:
  static void Write(Level level, std::string_view text, bool diagnostic = false);
};

}  // namespace engine
