#pragma once

#include <array>
#include <functional>
#include <iosfwd>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/HeadlessBackend.h"
#include "engine/Math.h"

// Runs a headless session from a script: one command per line, "#" comments and blank lines
// ignored. The commands are the project's automation interface (tests, bug reports as seed +
// script, balancing); the README lists them. Errors name the line and end the run.
//
// The commands are one table (Commands()): a name, the arguments as the usage shows them, a help
// line, how each argument is read, and the handler. Reading and checking the arguments and
// reporting their errors happen in one place, so a new command is a handler and a row.
class ScriptRunner {
 public:
  enum class Outcome { Continue, Quit, Error };
  enum class PointerKind { Down, Move, Up };

  // How one argument is read: a whole number or a finite number within [min, max], a word, or
  // the rest of the line as it stands (after the one separator that ends the word before it).
  struct Argument {
    enum class Kind { None, Int, Float, Word, Rest };
    Kind kind = Kind::None;
    double min = 0.0;
    double max = 0.0;
    // The error for a value that is not of the kind or out of range; the value follows it.
    const char* invalid = "";
  };
  static constexpr std::size_t kMaxArguments = 4;

  // The arguments of one line, read as their command's row says.
  struct Arguments {
    std::array<std::string_view, kMaxArguments> text{};
    std::array<int, kMaxArguments> ints{};
    std::array<float, kMaxArguments> floats{};
    std::size_t count = 0;  // words given; a Rest argument counts as one when not empty
  };

  // A handler runs its command; on an error it returns Outcome::Error with `error` set.
  using Handler = Outcome (*)(ScriptRunner& runner, const Arguments& args, std::string& error);

  struct Command {
    std::string_view name;
    std::string_view arguments;  // as the usage shows them: "SLOT ROW COL"; "" for none
    std::string_view help;       // one line: what it does
    std::array<Argument, kMaxArguments> read;
    Handler run = nullptr;
  };

  // Every command of the script language, in the order the help lists them.
  static std::span<const Command> Commands();
  // "name ARGUMENTS": how a command is written.
  static std::string Usage(const Command& command);
  // One line per command: its usage and its help line.
  static std::string HelpText();

  // A script line longer than this is refused as a whole, unread.
  static constexpr std::size_t kMaxLineBytes = 1 << 20;

  ScriptRunner(engine::HeadlessBackend& backend, std::ostream& out, std::ostream& err);

  // Runs every line; at the end of the script the session quits as with `quit`.
  // Returns the exit code: 0, or 2 after an error.
  int Run(std::istream& script);
  Outcome RunLine(std::string_view line, int lineNumber);

  // What `crash` does: by default the process ends at once, with no quit event and no flush.
  std::function<void()> onCrash;

  // What the handlers act on.
  engine::HeadlessBackend& backend() { return _backend; }
  std::ostream& out() { return _out; }
  // Presses on the piece of a hand slot, moves it over several frames to where its top-left
  // grid cell lies over board cell (row, col) and releases it.
  bool Drag(int slot, int row, int col, std::string& error);
  // Presses and releases on the active button or hit area of that name.
  bool Click(const std::string& name, std::string& error);
  // The built-in player: up to `drops` drops, each a placement that completes the most lines.
  int AutoPlay(int drops);
  // One pointer event at a world position, then one frame.
  void PointerAtWorld(engine::Vector3 world, PointerKind kind);

 private:
  bool Fail(int lineNumber, std::string_view message);

  engine::HeadlessBackend& _backend;
  std::ostream& _out;
  std::ostream& _err;
  std::vector<std::string_view> _words;  // reused for every line
};
