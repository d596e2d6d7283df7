/*
 * Plays a text script against the game with no window. Each line is read up to a length bound,
 * split into words, matched to a row of a constant command table, checked against the argument
 * kinds of that row, and handed to its function. Those functions mostly push pointer or key events
 * into the backend and then step a frame, so the game meets them as a player's input. The outcome
 * steers the loop: an error is printed with its line number and ends the run with code 2, a quit
 * ends it with 0. Words are views into the current line and are valid only while it runs.
 */
#include "app/ScriptRunner.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <istream>
#include <ostream>
#include <streambuf>
#include <vector>

#include "app/AdCommands.h"
#include "app/GameState.h"
#include "app/ScreenLayout.h"
#include "brixa/board/BP_GameController.h"
#include "brixa/daily/DailyClock.h"
#include "brixa/pieces/BP_BlockController.h"
#include "engine/Button.h"
#include "engine/Camera.h"
#include "engine/Engine.h"
#include "engine/HitArea.h"
#include "engine/Input.h"
#include "engine/Log.h"
#include "engine/Preferences.h"
#include "engine/Random.h"
#include "engine/Scene.h"
#if BRIXA_HAVE_SDL
#include "engine/TextFaces.h"
#endif

namespace {
// Pointer moves in one drag, each with its own frame.
constexpr int kDragSteps = 8;
// Just under the largest float, about 3.403e38; a double because the bounds of an argument are
// doubles.
constexpr double kAnyNumber = 3.4e38;

using Outcome = ScriptRunner::Outcome;
using Arguments = ScriptRunner::Arguments;
using Argument = ScriptRunner::Argument;
using Kind = ScriptRunner::Argument::Kind;

// The whole word must be used up: "12x" stops at the x and is refused. So are "+5", since
// from_chars takes no plus sign, and a number too large for an int.
bool ToInt(std::string_view s, int& out) {
  auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
  return ec == std::errc() && p == s.data() + s.size();
}

// strtof needs a terminated string and a view has no terminator, hence the copy. "1.5s" leaves
// `end` short of the end and fails; "inf", "nan" and an overflowing "1e99" parse but are refused
// by isfinite.
bool ToFloat(std::string_view s, float& out) {
  const std::string copy(s);
  char* end = nullptr;
  out = std::strtof(copy.c_str(), &end);
  return !copy.empty() && end == copy.c_str() + copy.size() && std::isfinite(out);
}

// "\n" stands for a line feed and "\\" for a backslash; any other backslash stays as it is.
std::string Unescape(std::string_view s) {
  std::string out;
  out.reserve(s.size());
  for (std::size_t i = 0; i < s.size(); ++i) {
    // Both characters of a pair are consumed together, so two backslashes followed by an n give a
    // backslash and an n, not a line feed. A lone backslash at the end of the text is kept.
    if (s[i] == '\\' && i + 1 < s.size() && (s[i + 1] == 'n' || s[i + 1] == '\\')) {
      out.push_back(s[i + 1] == 'n' ? '\n' : '\\');
      ++i;
    } else {
      out.push_back(s[i]);
    }
  }
  return out;
}

bool IsBlank(char ch) { return ch == ' ' || ch == '\t'; }

// The words point into `line`, which must outlive them. Runs of blanks count as one separator, and
// a blank line gives no words.
void SplitWords(std::string_view line, std::vector<std::string_view>& words) {
  words.clear();
  std::size_t i = 0;
  while (i < line.size()) {
    while (i < line.size() && IsBlank(line[i])) ++i;
    std::size_t j = i;
    while (j < line.size() && !IsBlank(line[j])) ++j;
    // After trailing blanks j equals i, and without this test an empty word would be added.
    if (j > i) words.push_back(line.substr(i, j - i));
    i = j;
  }
}

// Outside text quoted in an error.
std::string Quoted(std::string_view text) { return "'" + engine::Excerpt(text) + "'"; }

// Changes ASCII letters only and does not depend on the locale.
char Lower(char ch) { return ch >= 'A' && ch <= 'Z' ? static_cast<char>(ch - 'A' + 'a') : ch; }

// Edits (insert, delete, replace, swap two neighbours) from a to b, letter case aside, counted
// up to 3: longer words are never near.
int Distance(std::string_view a, std::string_view b) {
  // A length difference above three already needs more than three edits. The 64-byte cap bounds
  // the table for long words, and the sums avoid an unsigned subtraction that could wrap.
  constexpr int kFar = 3;
  if (a.size() > b.size() + kFar || b.size() > a.size() + kFar || a.size() > 64 || b.size() > 64) {
    return kFar;
  }
  // d[i][j] is the number of edits between the first i letters of a and the first j letters of b.
  std::vector<std::vector<int>> d(a.size() + 1, std::vector<int>(b.size() + 1, 0));
  // Against an empty word, every letter costs one edit.
  for (std::size_t i = 0; i <= a.size(); ++i) d[i][0] = static_cast<int>(i);
  for (std::size_t j = 0; j <= b.size(); ++j) d[0][j] = static_cast<int>(j);
  for (std::size_t i = 1; i <= a.size(); ++i) {
    for (std::size_t j = 1; j <= b.size(); ++j) {
      const int cost = Lower(a[i - 1]) == Lower(b[j - 1]) ? 0 : 1;
      // In order: delete a letter of a, insert a letter of b, replace or keep.
      d[i][j] = std::min({d[i - 1][j] + 1, d[i][j - 1] + 1, d[i - 1][j - 1] + cost});
      if (i > 1 && j > 1 && Lower(a[i - 1]) == Lower(b[j - 2]) &&
          Lower(a[i - 2]) == Lower(b[j - 1])) {
        // A swap goes back two letters in both words. "darg" against "drag" takes d[1][1] = 0 and
        // adds 1, where two replacements would cost 2.
        d[i][j] = std::min(d[i][j], d[i - 2][j - 2] + 1);
      }
    }
  }
  return std::min(d[a.size()][b.size()], kFar);
}

// "; did you mean 'NAME'?" for the known name nearest to a mistyped one, when it lies within two
// edits and those change less than half of the longer word (a short word is near anything);
// else nothing. The first of equally near names is taken.
template <class Names>
std::string DidYouMean(std::string_view word, const Names& names) {
  // Starts at the cap of Distance, so a name reported as far can never win.
  int best = 3;
  std::string_view nearest;
  for (const auto& candidate : names) {
    const std::string_view name(candidate);
    const int d = Distance(word, name);
    // "stat" for "state" passes, as one edit gives 2 < 5. "u" for "up" fails, as 2 < 2 is false.
    if (d < best && 2 * d < static_cast<int>(std::max(word.size(), name.size()))) {
      best = d;
      nearest = name;
    }
  }
  return nearest.empty() ? std::string() : "; did you mean '" + std::string(nearest) + "'?";
}

// The key names a script may use (others that the engine knows are aliases of these).
constexpr std::string_view kKeyNames[] = {"1",     "2",      "3",  "tab",  "return", "enter",
                                          "space", "escape", "up", "down", "left",   "right",
                                          "w",     "a",      "s",  "d"};

// Null when no board is found. Callers look it up for each use, because frames run in between can
// change the scene.
BP_GameController* Board() { return engine::FindObjectOfType<BP_GameController>(); }

// ---- Argument kinds of the table ---------------------------------------------------------

constexpr Argument Int(double min, double max, const char* invalid) {
  // Both bounds are allowed values. They are doubles so that one row type serves both number
  // kinds; a double holds every int exactly. `invalid` is the message for a number outside them.
  return {Kind::Int, min, max, invalid};
}
constexpr Argument Float(double min, double max, const char* invalid) {
  return {Kind::Float, min, max, invalid};
}
// A screen position in pixels: any finite number, off the window too.
constexpr Argument kPixel =
    Float(-kAnyNumber, kAnyNumber, "a pointer position is two numbers (screen pixels)");
constexpr Argument Word() { return {Kind::Word, 0.0, 0.0, ""}; }
// Must be the last argument of a row, because ReadArguments stops looking there.
constexpr Argument Rest() { return {Kind::Rest, 0.0, 0.0, ""}; }

// ---- Handlers ----------------------------------------------------------------------------

Outcome Wait(ScriptRunner& runner, const Arguments& a, std::string&) {
  runner.backend().RunSeconds(a.floats[0]);
  return Outcome::Continue;
}

Outcome Frames(ScriptRunner& runner, const Arguments& a, std::string&) {
  runner.backend().Step(a.ints[0]);
  return Outcome::Continue;
}

// The table has already limited the slot to 0 to 2, which the runner relies on when it indexes the
// hand.
Outcome Drag(ScriptRunner& runner, const Arguments& a, std::string& error) {
  return runner.Drag(a.ints[0], a.ints[1], a.ints[2], error) ? Outcome::Continue : Outcome::Error;
}

// The frame after the event lets the game handle the press before the next command is read. The
// other pointer commands do the same.
Outcome Down(ScriptRunner& runner, const Arguments& a, std::string&) {
  runner.backend().PointerDown({a.floats[0], a.floats[1]});
  runner.backend().Step();
  return Outcome::Continue;
}

Outcome Move(ScriptRunner& runner, const Arguments& a, std::string&) {
  runner.backend().PointerMove({a.floats[0], a.floats[1]});
  runner.backend().Step();
  return Outcome::Continue;
}

// Takes no position: the release happens where the pointer was last put.
Outcome Up(ScriptRunner& runner, const Arguments&, std::string&) {
  runner.backend().PointerUp(engine::Input::pointerPosition());
  runner.backend().Step();
  return Outcome::Continue;
}

Outcome Key(ScriptRunner& runner, const Arguments& a, std::string& error) {
  // The engine decides which names are valid, so an alias it knows works even when it is absent
  // from kKeyNames. That list only feeds the suggestion.
  const engine::Key key = engine::Input::KeyFromName(a.text[0]);
  if (key == engine::Key::None) {
    error = "unknown key " + Quoted(a.text[0]) +
            " (1, 2, 3, tab, return or enter, space, escape, up, down, left, right, w, a, s, d)" +
            DidYouMean(a.text[0], kKeyNames);
    return Outcome::Error;
  }
  engine::Input::PushKeyDown(key);
  runner.backend().Step();
  return Outcome::Continue;
}

Outcome Click(ScriptRunner& runner, const Arguments& a, std::string& error) {
  return runner.Click(std::string(a.text[0]), error) ? Outcome::Continue : Outcome::Error;
}

// The pause is sent directly and no frame runs after it.
Outcome Background(ScriptRunner&, const Arguments&, std::string&) {
  engine::Engine::SendApplicationPause(true);
  return Outcome::Continue;
}

Outcome Foreground(ScriptRunner&, const Arguments&, std::string&) {
  engine::Engine::SendApplicationPause(false);
  return Outcome::Continue;
}

// The outcome ends the run, so lines after this one are not read.
Outcome Quit(ScriptRunner&, const Arguments&, std::string&) {
  engine::Engine::SendApplicationQuit();
  return Outcome::Quit;
}

// The flush comes first because the default onCrash leaves without flushing any stream. The
// outcome matters only when onCrash was replaced by something that returns; the run then ends
// without a quit event.
Outcome Crash(ScriptRunner& runner, const Arguments&, std::string&) {
  runner.out().flush();
  runner.onCrash();
  return Outcome::Quit;
}

// State lines are flushed as they are printed: a reader (a test that kills the process next)
// sees every line that was printed.
Outcome State(ScriptRunner& runner, const Arguments&, std::string&) {
  runner.out() << GameStateJson() << std::endl;
  return Outcome::Continue;
}

Outcome Prefs(ScriptRunner& runner, const Arguments&, std::string&) {
  runner.out() << PreferencesJson() << std::endl;
  return Outcome::Continue;
}

// The value arrives as the raw rest of the line, since only a text may hold spaces; the number
// types split it here.
Outcome SetPref(ScriptRunner&, const Arguments& a, std::string& error) {
  const std::string key(a.text[0]);
  const std::string_view type = a.text[1];
  const std::string_view rest = a.text[2];
  // Handled before the test for a missing value, so "setpref KEY text" with nothing after it
  // stores an empty text.
  if (type == "text") {
    // The text is the rest of the line after "text " (it may hold spaces).
    engine::Preferences::SetString(key, Unescape(rest));
    engine::Preferences::Flush();
    return Outcome::Continue;
  }
  std::vector<std::string_view> value;
  SplitWords(rest, value);
  // Checked before the type, so an unknown type with no value is reported as a missing argument.
  if (value.empty()) {
    error = "missing argument: setpref KEY int|float|text VALUE";
    return Outcome::Error;
  }
  if (type != "int" && type != "float") {
    error = "setpref type must be int, float or text, not " + Quoted(type);
    return Outcome::Error;
  }
  if (value.size() > 1) {
    error = "too many arguments: setpref KEY int|float VALUE";
    return Outcome::Error;
  }
  if (type == "int") {
    int i = 0;
    if (!ToInt(value[0], i)) {
      error = "not an integer: " + Quoted(value[0]);
      return Outcome::Error;
    }
    engine::Preferences::SetInt(key, i);
  } else {
    float f = 0.0f;
    if (!ToFloat(value[0], f)) {
      error = "not a number: " + Quoted(value[0]);
      return Outcome::Error;
    }
    engine::Preferences::SetFloat(key, f);
  }
  // Flushed at once, because a later `crash` ends the process with no save.
  engine::Preferences::Flush();
  return Outcome::Continue;
}

Outcome Ad(ScriptRunner& runner, const Arguments& a, std::string& error) {
  // RunAdCommand takes the words of the whole command, so the leading "ad" is put back. It returns
  // an empty text on success.
  std::vector<std::string_view> words = {"ad", a.text[0]};
  std::vector<std::string_view> rest;
  SplitWords(a.text[1], rest);
  words.insert(words.end(), rest.begin(), rest.end());
  error = RunAdCommand(words);
  if (!error.empty()) return Outcome::Error;
  runner.backend().Step();  // the SDK's answer arrives through the main-thread queue
  return Outcome::Continue;
}

#if BRIXA_HAVE_SDL
// Texts measured as the window sets them, with the same font library and faces.
bool MeasureText(const engine::TextLabel& label, float pixelsPerUnit, engine::Vector2& size) {
  // Made on the first call and kept, so later `layout` commands reuse the same faces.
  static engine::TextFaces faces;
  return faces.Measure(label, pixelsPerUnit, size);
}
#endif

// The command is in the table of every build. Without SDL it fails, which ends the script with
// code 2.
Outcome Layout(ScriptRunner& runner, const Arguments&, std::string& error) {
#if BRIXA_HAVE_SDL
  (void)error;
  runner.out() << ScreenLayoutJson(&MeasureText) << std::endl;
  return Outcome::Continue;
#else
  (void)runner;
  error = "layout needs the font library, which this build has not";
  return Outcome::Error;
#endif
}

Outcome Date(ScriptRunner&, const Arguments& a, std::string& error) {
  if (a.text[0] == "clock") {
    // An empty value removes the day set earlier.
    DailyClock::Set(std::nullopt);
    return Outcome::Continue;
  }
  // A text that is not a valid day leaves the clock as it was.
  const std::optional<DailyDate> date = DailyDate::Parse(a.text[0]);
  if (!date) {
    error = "date takes a day as YYYY-MM-DD (1970 to 9999) or clock, not " + Quoted(a.text[0]);
    return Outcome::Error;
  }
  DailyClock::Set(date);
  return Outcome::Continue;
}

// Making fewer drops than asked is not an error, and the number made is not printed.
Outcome AutoPlay(ScriptRunner& runner, const Arguments& a, std::string&) {
  runner.AutoPlay(a.ints[0]);
  return Outcome::Continue;
}

// The script language. README.md's command table lists every row (a test checks it).
constexpr ScriptRunner::Command kCommands[] = {
    {"wait",
     "SECONDS",
     "runs frames for that much time",
     {Float(0, 3600, "wait takes seconds from 0 to 3600")},
     &Wait},
    {"frames",
     "N",
     "runs N frames",
     {Int(0, 216000, "frames takes a count from 0 to 216000")},
     &Frames},
    {"drag",
     "SLOT ROW COL",
     "drags hand piece SLOT until its top-left cell lies over board cell (ROW, COL); releases",
     {Int(0, 2, "slot out of range (0 to 2)"), Int(-20, 30, "row out of range (-20 to 30)"),
      Int(-20, 30, "column out of range (-20 to 30)")},
     &Drag},
    {"down",
     "X Y",
     "presses the pointer at screen pixels (X, Y) from the top left; one frame",
     {kPixel, kPixel},
     &Down},
    {"move",
     "X Y",
     "moves the held pointer to screen pixels (X, Y); one frame",
     {kPixel, kPixel},
     &Move},
    {"up", "", "releases the pointer where it is; one frame", {}, &Up},
    {"click",
     "NAME",
     "presses and releases on the active button or hit area named NAME",
     {Word()},
     &Click},
    {"key",
     "NAME",
     "presses a key, named as SDL names it in lower case (return, escape, up, 1...); one frame",
     {Word()},
     &Key},
    {"background", "", "the app goes to the background (the game saves)", {}, &Background},
    {"foreground", "", "the app comes back from the background", {}, &Foreground},
    {"quit", "", "the app quits (the game saves); the run ends with exit code 0", {}, &Quit},
    {"crash", "", "the process ends at once, with no quit event and no save", {}, &Crash},
    {"state", "", "prints the game's state as one JSON line", {}, &State},
    {"prefs", "", "prints every stored preference as one JSON line", {}, &Prefs},
    {"layout",
     "",
     "prints every shown text, button and hand piece with its box in pixels as one JSON line",
     {},
     &Layout},
    {"setpref",
     "KEY int|float|text VALUE",
     "stores a value and flushes; a text is the rest of the line (\\n: a line feed)",
     {Word(), Word(), Rest()},
     &SetPref},
    {"ad",
     "a|b FORMAT EVENT",
     "completes a pending load or sends an event of the scripted ad networks (see Ads); one frame",
     {Word(), Rest()},
     &Ad},
    {"date",
     "YYYY-MM-DD|clock",
     "the daily challenge counts that day as today from now on (clock: the device's date)",
     {Word()},
     &Date},
    {"autoplay",
     "N",
     "the built-in player makes up to N drops, each completing the most lines",
     {Int(0, 100000, "autoplay takes a count from 0 to 100000")},
     &AutoPlay},
};

// The match is exact, letter case included. "State" is therefore unknown, but DidYouMean ignores
// case and offers 'state'.
const ScriptRunner::Command* FindCommand(std::string_view name) {
  for (const ScriptRunner::Command& command : kCommands) {
    if (command.name == name) return &command;
  }
  return nullptr;
}

// Reads the words after the command name as the row says; on a fault `error` says what is wrong.
bool ReadArguments(const ScriptRunner::Command& command, std::string_view line,
                   const std::vector<std::string_view>& words, Arguments& args,
                   std::string& error) {
  // The first word is the command itself. `words` must not be empty, or the subtraction would
  // wrap.
  const std::size_t given = words.size() - 1;
  std::size_t fixed = 0;
  bool rest = false;
  // A row with fewer arguments than the array has room for ends at its first None.
  for (const Argument& a : command.read) {
    if (a.kind == Kind::None) break;
    if (a.kind == Kind::Rest) {
      rest = true;
      break;
    }
    ++fixed;
  }
  // "drag 0 3" gives 2 words where 3 are fixed: missing. A row with a Rest has no upper limit.
  if (given < fixed || (!rest && given > fixed)) {
    error = std::string(given < fixed ? "missing argument" : "too many arguments") + ": " +
            ScriptRunner::Usage(command);
    return false;
  }
  args.count = given;
  // Results are stored by the argument's place, not by its kind: the third argument of `drag` is
  // ints[2], and its text is in text[2] as well.
  for (std::size_t i = 0; i < fixed; ++i) {
    const Argument& a = command.read[i];
    const std::string_view text = words[i + 1];
    args.text[i] = text;
    // Two flags keep two faults apart: a word that is no number at all, and a number out of range.
    // A plain word leaves both true.
    bool ok = true;
    bool number = true;
    if (a.kind == Kind::Int) {
      number = ToInt(text, args.ints[i]);
      ok = number && args.ints[i] >= a.min && args.ints[i] <= a.max;
    } else if (a.kind == Kind::Float) {
      number = ToFloat(text, args.floats[i]);
      ok = number && args.floats[i] >= a.min && args.floats[i] <= a.max;
    }
    // Tested first, because a word that is no number clears `ok` too.
    if (!number) {
      error = std::string(a.kind == Kind::Int ? "not a whole number: " : "not a number: ") +
              Quoted(text) + " (" + ScriptRunner::Usage(command) + ")";
      return false;
    }
    if (!ok) {
      error = std::string(a.invalid) + ": " + Quoted(text);
      return false;
    }
  }
  if (rest) {
    // The rest of the line after the one separator that ends the word before it.
    const std::string_view before = words[fixed];
    // The pointer difference works only because the words are views into this same line. With two
    // blanks after "text", the first is dropped as the separator and the second is kept as part of
    // the value.
    const std::size_t at = static_cast<std::size_t>(before.data() - line.data()) + before.size();
    args.text[fixed] = at < line.size() ? line.substr(at + 1) : std::string_view();
  }
  return true;
}

}  // namespace

std::span<const ScriptRunner::Command> ScriptRunner::Commands() { return kCommands; }

// Gives "drag SLOT ROW COL", or just "up" for a command without arguments.
std::string ScriptRunner::Usage(const Command& command) {
  std::string usage(command.name);
  if (!command.arguments.empty()) {
    usage += ' ';
    usage += command.arguments;
  }
  return usage;
}

std::string ScriptRunner::HelpText() {
  std::string text;
  for (const Command& command : kCommands) {
    text += "  " + Usage(command);
    const std::size_t width = Usage(command).size();
    // Pads the usage to 34 characters so the help texts line up: the 17 of "drag SLOT ROW COL" get
    // 17 blanks. A usage of 34 or more still gets one.
    text.append(width < 34 ? 34 - width : 1, ' ');
    text += command.help;
    text += '\n';
  }
  return text;
}

// onCrash starts as _Exit with code 0, which skips destructors and exit handlers, so nothing can
// save on the way out. The streams are held by reference and must outlive the runner.
ScriptRunner::ScriptRunner(engine::HeadlessBackend& backend, std::ostream& out, std::ostream& err)
    : onCrash([] { std::_Exit(0); }), _backend(backend), _out(out), _err(err) {
  // A seed and a script are the whole session: every download is answered in the frame after
  // its transfer started, however fast the machine and the network are.
  _backend.settleDownloads = true;
}

bool ScriptRunner::Fail(int lineNumber, std::string_view message) {
  _err << "line " << lineNumber << ": " << message << '\n';
  return false;
}

namespace {

// With TooLong, the line holds its first kMaxLineBytes bytes and the rest is still unread.
enum class LineRead { Line, TooLong, End };

// One line of the script, without its line feed, read from the stream buffer a byte at a time
// up to a bound: a script line may be anything, and a line of no end must not fill the memory.
LineRead ReadLine(std::istream& in, std::string& line) {
  line.clear();
  std::streambuf* buffer = in.rdbuf();
  if (buffer == nullptr) return LineRead::End;
  // Tells a last line without a line feed, which still counts as a line, from a stream with
  // nothing left.
  bool any = false;
  while (true) {
    // Kept as an int so that a byte of 0xFF is not mistaken for the end of the stream.
    const int ch = buffer->sbumpc();
    if (ch == std::char_traits<char>::eof()) return any ? LineRead::Line : LineRead::End;
    any = true;
    if (ch == '\n') return LineRead::Line;
    // Tested after the line feed, so a line of exactly kMaxLineBytes bytes passes and one byte
    // more is refused. A carriage return counts towards the bound.
    if (line.size() == ScriptRunner::kMaxLineBytes) return LineRead::TooLong;
    line.push_back(static_cast<char>(ch));
  }
}

}  // namespace

// Returns the exit code: 0 after a quit or the end of the script, 2 at the first line that fails.
int ScriptRunner::Run(std::istream& script) {
  std::string line;
  int lineNumber = 0;
  while (true) {
    const LineRead read = ReadLine(script, line);
    if (read == LineRead::End) break;
    // Blank lines and comments are counted too, so messages match the numbering of an editor.
    ++lineNumber;
    if (read == LineRead::TooLong) {
      Fail(lineNumber, "longer than " + std::to_string(kMaxLineBytes) + " bytes: " + Quoted(line));
      return 2;
    }
    // Scripts with Windows line ends would otherwise carry the carriage return into the last word.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    const Outcome outcome = RunLine(line, lineNumber);
    if (outcome == Outcome::Error) return 2;
    if (outcome == Outcome::Quit) return 0;
  }
  // A script that ends without `quit` gets one, so the game still receives its quit event and can
  // save.
  RunLine("quit", lineNumber + 1);
  return 0;
}

// `_words` is a member, so its memory is reused from line to line; its views need `line` to stay
// alive during the call.
ScriptRunner::Outcome ScriptRunner::RunLine(std::string_view line, int lineNumber) {
  SplitWords(line, _words);
  // Only a # that starts the first word makes a comment; later in the line it is part of an
  // argument.
  if (_words.empty() || _words[0].front() == '#') return Outcome::Continue;
  const Command* command = FindCommand(_words[0]);
  if (command == nullptr) {
    std::vector<std::string_view> names;
    for (const Command& known : kCommands) names.push_back(known.name);
    Fail(lineNumber, "unknown command " + Quoted(_words[0]) + DidYouMean(_words[0], names));
    return Outcome::Error;
  }
  Arguments args;
  std::string error;
  if (!ReadArguments(*command, line, _words, args, error)) {
    Fail(lineNumber, error);
    return Outcome::Error;
  }
  const Outcome outcome = command->run(*this, args, error);
  // Handlers fill in only the message; the line number is added here.
  if (outcome == Outcome::Error) Fail(lineNumber, error);
  return outcome;
}

// Each event gets its own frame, so the game sees a press, a move and a release one after another.
void ScriptRunner::PointerAtWorld(engine::Vector3 world, PointerKind kind) {
  const engine::Vector2 screen = engine::HeadlessBackend::WorldToScreen(world);
  switch (kind) {
    case PointerKind::Down:
      _backend.PointerDown(screen);
      break;
    case PointerKind::Move:
      _backend.PointerMove(screen);
      break;
    case PointerKind::Up:
      _backend.PointerUp(screen);
      break;
  }
  _backend.Step();
}

// True means the gesture was carried out, not that the board accepted the piece. `slot` must be 0
// to 2, as it indexes the hand unchecked.
bool ScriptRunner::Drag(int slot, int row, int col, std::string& error) {
  BP_GameController* board = Board();
  if (board == nullptr) {
    error = "no board in this scene";
    return false;
  }
  BP_BlockController* piece = board->spawnedBlocks[static_cast<std::size_t>(slot)].Get();
  const auto index = static_cast<std::size_t>(slot);
  // A slot needs both a visible view and a pattern in the model; the null test has to come first.
  if (piece == nullptr || !piece->gameObject()->activeInHierarchy() ||
      index >= board->patterns.size() || board->patterns[index].empty()) {
    error = "slot " + std::to_string(slot) + " holds no piece";
    return false;
  }
  // A player waits for a freshly dealt piece to arrive in its slot.
  for (int i = 0; i < 60 && !piece->_isEnable; ++i) _backend.Step();

  const float cs = board->_cellSize;
  // World y grows upwards while rows count downwards, hence the minus. With a cell size of 1 and
  // paddings of -3.5 and 3.5, row 2, column 1 lies at (-2.5, 1.5). Rows and columns off the board
  // are allowed, to drop a piece outside it.
  const engine::Vector3 cell{board->paddingLeft + cs * static_cast<float>(col),
                             board->paddingTop - cs * static_cast<float>(row), 0.0f};
  // Where the pointer has to be, which need not be the cell's own position.
  const engine::Vector3 target = piece->PointerForTopLeftCell(cell, cs);
  const engine::Vector3 start = piece->gameObject()->position();
  PointerAtWorld(start, PointerKind::Down);
  // t runs from 0.125 to 1, so the last move already reaches the target and the release adds no
  // jump.
  for (int i = 1; i <= kDragSteps; ++i) {
    const float t = static_cast<float>(i) / kDragSteps;
    PointerAtWorld(start + (target - start) * t, PointerKind::Move);
  }
  PointerAtWorld(target, PointerKind::Up);
  return true;
}

bool ScriptRunner::Click(const std::string& name, std::string& error) {
  engine::GameObject* found = nullptr;
  // When several active areas share the name, the first one found is pressed.
  for (engine::HitArea* area : engine::FindObjectsOfType<engine::HitArea>()) {
    if (area->isActiveAndEnabled() && area->gameObject()->name() == name) {
      found = area->gameObject();
      break;
    }
  }
  if (found == nullptr) {
    // The names are collected only on this failing path, for the suggestion.
    std::vector<std::string> names;
    for (engine::HitArea* area : engine::FindObjectsOfType<engine::HitArea>()) {
      if (area->isActiveAndEnabled()) names.push_back(area->gameObject()->name());
    }
    error = "no active button or hit area named " + Quoted(name) + DidYouMean(name, names);
    return false;
  }
  const auto* area = found->GetComponent<engine::HitArea>();
  const engine::Vector3 p = found->position();
  const engine::Vector3 s = found->lossyScale();
  // The centre of the press area, with its offset scaled like the object. The press is an ordinary
  // pointer event there, so an object lying on top may take it, and the result is still true.
  const engine::Vector3 at{p.x + area->offset.x * s.x, p.y + area->offset.y * s.y, p.z};
  PointerAtWorld(at, PointerKind::Down);
  PointerAtWorld(at, PointerKind::Up);
  return true;
}

// Looks one drop ahead only: it takes the placement that completes the most lines now. Returns the
// number of drags carried out, which may be below `drops`.
int ScriptRunner::AutoPlay(int drops) {
  int made = 0;
  while (made < drops) {
    // Looked up again each round, because the frames run after a drop may have changed the scene.
    BP_GameController* board = Board();
    if (board == nullptr ||
        (board->textGameOver && board->textGameOver->gameObject()->activeInHierarchy())) {
      break;
    }
    // The board's model decides: its board and its hand's shapes. The views only say which
    // pieces can be picked up yet.
    const BoardGame& game = *board;
    const BoardRules& rules = game._boardCells;
    // Every legal placement of every piece that can be picked up, scored by lines completed.
    int bestLines = -1;
    // How many placements so far share the best count. That count starts at -1, so a placement
    // that completes no line is still chosen when nothing better exists.
    int ties = 0;
    int bestSlot = -1, bestRow = 0, bestCol = 0;
    for (int slot = 0; slot < 3; ++slot) {
      BP_BlockController* piece = board->spawnedBlocks[static_cast<std::size_t>(slot)].Get();
      const auto index = static_cast<std::size_t>(slot);
      // A piece whose hit area is off is skipped only if it has already arrived; one still sliding
      // in stays a candidate, because Drag waits for it.
      if (index >= game.patterns.size() || game.patterns[index].empty() || piece == nullptr ||
          !piece->gameObject()->activeInHierarchy() || piece->hitArea == nullptr ||
          (!piece->hitArea->enabled() && piece->_isEnable)) {
        continue;
      }
      const PieceGrid& grid = game._handGrids[index];
      // The last row tried is kSize - grid.rows, so the piece never reaches past the edge; columns
      // work alike.
      for (int r = 0; r + grid.rows <= BoardRules::kSize; ++r) {
        for (int c = 0; c + grid.cols <= BoardRules::kSize; ++c) {
          if (!rules.Fits(grid, r, c)) continue;
          const int lines = rules.CompletedByPlacing(grid, r, c).Count();
          // A strictly better placement restarts the tie count. After that, the second equal one
          // replaces it with chance 1/2 and the third with 1/3, which leaves each of three with
          // 1/3. The draws come from the engine's shared generator, so a different search order
          // changes later draws too.
          if (lines > bestLines) {
            bestLines = lines;
            ties = 1;
            bestSlot = slot;
            bestRow = r;
            bestCol = c;
          } else if (lines == bestLines && engine::Random::Range(0, ++ties) == 0) {
            // Reservoir choice: each of the tied placements is equally likely.
            bestSlot = slot;
            bestRow = r;
            bestCol = c;
          }
        }
      }
    }
    // No piece fits anywhere, or none can be picked up.
    if (bestSlot < 0) break;
    std::string error;
    if (!Drag(bestSlot, bestRow, bestCol, error)) break;
    ++made;
    // Let the clearing run out and a new hand slide in before the next look at the board.
    _backend.RunSeconds(0.6f);
  }
  return made;
}
