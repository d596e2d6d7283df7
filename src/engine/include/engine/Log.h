#pragma once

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

 private:
  static void Write(Level level, std::string_view text);
};

}  // namespace engine
