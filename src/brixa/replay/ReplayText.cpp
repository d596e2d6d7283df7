/*
 * Writes replays as lines of text and reads them back strictly. The Append functions only add to
 * the caller's string, so the order of lines is up to the caller, while Parse enforces it. Parse
 * pulls lines through a Reader, reads the header first, then turns each further line into an
 * event, a start state or the end score. The first failure puts one message in the shared error
 * string and stops the reading; the output then keeps whatever was filled in before it.
 */
#include "brixa/replay/ReplayText.h"

#include <charconv>
#include <climits>

#include "brixa/pieces/ShapeText.h"

namespace ReplayText {
namespace {

constexpr std::string_view kMagic = "brixa replay ";
constexpr char kHex[] = "0123456789abcdef";

// Capital letters give -1, so a code or fingerprint has just one accepted spelling, the one the
// writer produces.
int HexValue(char ch) {
  if (ch >= '0' && ch <= '9') return ch - '0';
  if (ch >= 'a' && ch <= 'f') return ch - 'a' + 10;
  return -1;
}

// A plain unsigned decimal: digits only, no sign, no leading zero (but "0"), within max.
bool ReadUnsigned(std::string_view text, std::uint64_t max, std::uint64_t& value) {
  // Twenty digits is the length of the largest 64-bit value; a twenty-digit number above it is
  // caught by from_chars, which reports the overflow. `value` may already be written when the
  // result is false, so callers use it only on true.
  if (text.empty() || text.size() > 20 || (text.size() > 1 && text[0] == '0')) return false;
  for (const char ch : text) {
    if (ch < '0' || ch > '9') return false;
  }
  const auto [p, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  return ec == std::errc() && p == text.data() + text.size() && value <= max;
}

// The same with an optional "-" (a piece's top-left grid cell may lie above or left of the
// board when that cell of its grid is empty).
bool ReadSigned(std::string_view text, int min, int max, int& value) {
  const bool negative = !text.empty() && text[0] == '-';
  if (negative) text.remove_prefix(1);
  std::uint64_t magnitude = 0;
  // The limit of 1000 keeps the cast to int and the negation in range, whatever min and max are.
  if (!ReadUnsigned(text, 1000, magnitude)) return false;
  // "-0" is refused so that zero has one spelling.
  if (negative && magnitude == 0) return false;
  const int v = negative ? -static_cast<int>(magnitude) : static_cast<int>(magnitude);
  if (v < min || v > max) return false;
  value = v;
  return true;
}

// Splits a line at single spaces; false on empty words (two spaces, a space at an end) or
// more than `max` words.
template <std::size_t N>
bool Words(std::string_view line, std::array<std::string_view, N>& words, std::size_t& count) {
  count = 0;
  while (true) {
    const std::size_t space = line.find(' ');
    const std::string_view word = line.substr(0, space);
    // The count is tested before the word is stored, so the array can't overflow. A space at the
    // end leaves an empty rest, which the next pass refuses here as an empty word.
    if (word.empty() || count == N) return false;
    words[count++] = word;
    if (space == std::string_view::npos) return true;
    line.remove_prefix(space + 1);
  }
}

bool DecodeShape(std::string_view code, std::string& shape) {
  if (code.size() < 3) return false;
  const int rows = code[0] - '0';
  const int cols = code[1] - '0';
  if (rows < 1 || rows > kMaxShapeSide || cols < 1 || cols > kMaxShapeSide) return false;
  const int cells = rows * cols;
  // Rounds up to whole hex digits: a 3 by 3 shape has 9 cells, so (9 + 3) / 4 = 3 digits and a
  // code of exactly 5 characters.
  const std::size_t digits = static_cast<std::size_t>((cells + 3) / 4);
  if (code.size() != 2 + digits) return false;
  shape.clear();
  bool any = false;
  for (int k = 0; k < static_cast<int>(digits) * 4; ++k) {
    const int nibble = HexValue(code[2 + static_cast<std::size_t>(k / 4)]);
    if (nibble < 0) return false;
    // Cell k sits in digit k / 4, highest bit first. In "22d" the digit d is 1101, so the cells
    // are 1, 1, 0, 1 and the text becomes "1:1\n0:1".
    const bool on = ((nibble >> (3 - k % 4)) & 1) != 0;
    if (k >= cells) {
      if (on) return false;  // padding bits are zero
      continue;
    }
    any = any || on;
    // The separator goes before each cell but the first: a line feed where k starts a new row, a
    // colon inside a row.
    if (k > 0) shape += k % cols == 0 ? '\n' : ':';
    shape += on ? '1' : '0';
  }
  // A grid with no filled cell is refused, since such a piece would place nothing.
  return any;
}

// A cursor over the text. `text` shrinks from the front as lines are taken, and the views handed
// out point into the caller's buffer, which must outlive them. `error` refers to the caller's
// string, which has to be empty at the start because its content tells a plain end from a failure.
struct Reader {
  std::string_view text;
  int line = 0;
  std::string& error;

  // The next line without its "\n"; false at the end or for a last line without one.
  bool Next(std::string_view& out) {
    // Leaves `error` empty, which is how callers recognise a normal end of the text.
    if (text.empty()) return false;
    const std::size_t end = text.find('\n');
    if (end == std::string_view::npos) {
      ++line;
      return Fail("the text is cut off (no line feed at its end)");
    }
    out = text.substr(0, end);
    text.remove_prefix(end + 1);
    ++line;
    // Accepts line ends changed to "\r\n" on the way, though the writer uses "\n" alone.
    if (!out.empty() && out.back() == '\r') out.remove_suffix(1);
    return true;
  }
  bool Fail(std::string_view message) {
    error = "replay line " + std::to_string(line) + ": " + std::string(message);
    return false;
  }
};

bool ReadHeader(Reader& in, Header& out) {
  std::string_view line;
  std::array<std::string_view, 3> w;
  std::size_t n = 0;
  // A cut-off line has already set its own message, so the general one is used only when the text
  // simply ended.
  if (!in.Next(line)) return !in.error.empty() ? false : in.Fail("the text is empty");
  if (line.substr(0, kMagic.size()) != kMagic) return in.Fail("this is not a brixa replay");
  std::uint64_t version = 0;
  if (!ReadUnsigned(line.substr(kMagic.size()), 1000000, version)) {
    return in.Fail("the format version is not a number");
  }
  // Checked before any other field, so a text of another version is reported as such and not as a
  // damaged header.
  if (version != static_cast<std::uint64_t>(kVersion)) {
    return in.Fail("made by format version " + std::to_string(version) +
                   "; this build reads version " + std::to_string(kVersion));
  }
  // Reads the next line and checks its first word. The words land in the shared `w` and `n`, so
  // each field must be used before the next call replaces them. The fields are accepted only in
  // the order of the calls below.
  auto field = [&](std::string_view name) {
    if (!in.Next(line)) return !in.error.empty() ? false : in.Fail("the header is cut off");
    if (!Words(line, w, n) || n < 2 || w[0] != name) {
      return in.Fail("expected \"" + std::string(name) + " ...\"");
    }
    return true;
  };
  if (!field("build")) return false;
  if (n != 2 || w[1].size() > 64) return in.Fail("the build is not one short word");
  out.build.assign(w[1]);
  for (const char ch : out.build) {
    if (ch < '!' || ch > '~') return in.Fail("the build is not plain text");
  }
  if (!field("tables")) return false;
  std::uint64_t tables = 0;
  if (n != 2 || w[1].size() != 8) return in.Fail("the table fingerprint is not 8 hex digits");
  for (const char ch : w[1]) {
    const int v = HexValue(ch);
    if (v < 0) return in.Fail("the table fingerprint is not 8 hex digits");
    // Exactly eight digits of four bits fill 32 bits, so the cast below loses nothing.
    tables = tables * 16 + static_cast<std::uint64_t>(v);
  }
  out.tables = static_cast<std::uint32_t>(tables);
  if (!field("seed")) return false;
  if (n != 2 || !ReadUnsigned(w[1], UINT64_MAX, out.seed))
    return in.Fail("the seed is not a number");
  if (!field("mode")) return false;
  if (n == 2 && w[1] == "classic") {
    out.mode = Mode::Classic;
  } else if (n == 3 && w[1] == "daily") {
    const std::optional<DailyDate> date = DailyDate::Parse(w[2]);
    if (!date) return in.Fail("the daily's date is not YYYY-MM-DD");
    out.mode = Mode::Daily;
    out.date = *date;
  } else {
    return in.Fail("the mode is neither \"classic\" nor \"daily YYYY-MM-DD\"");
  }
  return true;
}

}  // namespace

std::uint32_t Fingerprint(std::string_view dealingTable, std::string_view catalogue) {
  std::uint32_t h = 2166136261u;
  auto add = [&h](std::string_view part) {
    for (const char ch : part) {
      // The byte is made unsigned first; where char is signed, a value from 0x80 up would
      // otherwise be sign-extended and change the upper bits of the hash.
      h ^= static_cast<unsigned char>(ch);
      h *= 16777619u;
    }
  };
  add(dealingTable);
  // Marks the border between the parts: without it "ab" with "c" would hash like "a" with "bc".
  add("\n");
  add(catalogue);
  return h;
}

void AppendHeader(const Header& header, std::string& out) {
  out += kMagic;
  out += std::to_string(kVersion);
  out += "\nbuild ";
  // An empty build would leave the line with a trailing space, which the reader refuses as an
  // empty word.
  out += header.build.empty() ? std::string("unknown") : header.build;
  out += "\ntables ";
  // Goes through all eight digits from the highest, so leading zeros are kept: 0x1f is written as
  // "0000001f", the fixed length ReadHeader asks for.
  for (int shift = 28; shift >= 0; shift -= 4) out += kHex[(header.tables >> shift) & 0xF];
  out += "\nseed ";
  out += std::to_string(header.seed);
  out += header.mode == Mode::Daily ? "\nmode daily " + header.date.Text() : "\nmode classic";
  out += '\n';
}

void AppendStart(int score, const BoardRules& board, std::string& out) {
  std::string text;
  board.WriteText(text);
  out += "start ";
  out += std::to_string(score);
  out += ' ';
  out += text;
  out += '\n';
}

bool ShapeCode(std::string_view shapeText, std::string& out) {
  PieceGrid grid;
  if (!ParseShapeText(shapeText, grid) || grid.rows < 1 || grid.cols < 1 ||
      grid.rows > kMaxShapeSide || grid.cols > kMaxShapeSide) {
    return false;
  }
  out.clear();
  out += static_cast<char>('0' + grid.rows);
  out += static_cast<char>('0' + grid.cols);
  const int cells = grid.rows * grid.cols;
  int nibble = 0;
  // Runs on to the next multiple of four so that the last digit is flushed. For one row of five
  // cells k goes from 0 to 7, and the three places after the last cell add zero bits: 11111
  // becomes "f8" after the size digits "15".
  for (int k = 0; k < (cells + 3) / 4 * 4; ++k) {
    const bool on = k < cells && grid.cells[static_cast<std::size_t>(k)] == 1;
    nibble = nibble << 1 | (on ? 1 : 0);
    if (k % 4 == 3) {
      out += kHex[nibble];
      nibble = 0;
    }
  }
  return true;
}

void AppendHand(const Hand& hand, std::string& out) {
  out += 'h';
  std::string code;
  for (const Slot& slot : hand) {
    out += ' ';
    // A shape that can't be coded is written like an empty slot, so the line still has its three
    // entries and can be parsed.
    if (slot.shape.empty() || !ShapeCode(slot.shape, code)) {
      out += '-';
      continue;
    }
    out += code;
    out += '.';
    // The reader takes one digit after the dot, so a colour outside 0 to 9 is written as 0.
    out +=
        static_cast<char>('0' + (slot.colour >= 0 && slot.colour < kMaxColours ? slot.colour : 0));
  }
  out += '\n';
}

void AppendDrop(int slot, int row, int col, std::string& out) {
  out += std::to_string(slot);
  out += ' ';
  out += std::to_string(row);
  out += ' ';
  out += std::to_string(col);
  out += '\n';
}

void AppendItem(int item, std::string& out) {
  out += "i ";
  out += std::to_string(item);
  out += '\n';
}

void AppendContinue(std::string& out) { out += "c\n"; }

void AppendEnd(int score, std::string& out) {
  out += "end ";
  out += std::to_string(score);
  out += '\n';
}

bool ParseHeader(std::string_view text, Header& out, std::string& error) {
  error.clear();
  Reader in{text, 0, error};
  return ReadHeader(in, out);
}

bool Parse(std::string_view text, Replay& out, std::string& error) {
  error.clear();
  out = Replay{};
  // Refused before any line is read, which bounds the work and memory a text can cost.
  if (text.size() > kMaxBytes) {
    error = "replay: the text is larger than " + std::to_string(kMaxBytes / 1024) + " KB";
    return false;
  }
  Reader in{text, 0, error};
  if (!ReadHeader(in, out.header)) return false;

  std::string_view line;
  std::array<std::string_view, 4> w;
  std::size_t n = 0;
  bool first = true;
  bool handExpected = false;
  while (in.Next(line)) {
    // Tested on the line after the end line, so a text that stops right there passes.
    if (out.endScore) return in.Fail("nothing may follow the end line");
    if (!Words(line, w, n)) return in.Fail("not a replay line");
    if (out.events.size() >= kMaxEvents) return in.Fail("too many events");
    const bool wasFirst = first;
    first = false;
    // After item 1 the very next line has to be a hand; the flag is cleared here and set again
    // only by another item 1.
    if (handExpected && w[0] != "h") return in.Fail("a hand must follow the change of pieces");
    handExpected = false;
    Event event;
    event.line = in.line;
    if (w[0] == "start") {
      if (!wasFirst) return in.Fail("the start line must come first");
      std::uint64_t score = 0;
      if (n != 3 || !ReadUnsigned(w[1], INT_MAX, score))
        return in.Fail("the start score is not a number");
      BoardTextFault fault;
      if (!out.startBoard.ReadText(w[2], &fault))
        return in.Fail("the start board: " + fault.Describe());
      for (int r = 0; r < BoardRules::kSize; ++r) {
        for (int c = 0; c < BoardRules::kSize; ++c) {
          const int k = out.startBoard(r, c);
          // Board cells may hold 0 to 10, one value more than the colour digits 0 to 9 of a hand.
          if (k < 0 || k > kMaxColours)
            return in.Fail("the start board holds a colour out of range");
        }
      }
      out.hasStart = true;
      out.startScore = static_cast<int>(score);
      // The start line fills fields of the replay and is no event, so it skips the push at the
      // bottom of the loop; the end line does the same.
      continue;
    }
    if (w[0] == "h") {
      if (n != 4) return in.Fail("a hand has three slots");
      Hand hand;
      for (std::size_t s = 0; s < 3; ++s) {
        const std::string_view entry = w[s + 1];
        // The slot keeps its defaults: an empty shape and colour 0.
        if (entry == "-") continue;
        const std::size_t dot = entry.find('.');
        // Exactly one digit must follow the dot: in "118.4" the dot is at 3 and the size is 5, so
        // 3 + 2 matches.
        if (dot == std::string_view::npos || dot + 2 != entry.size() || entry[dot + 1] < '0' ||
            entry[dot + 1] > '9') {
          return in.Fail("slot " + std::to_string(s) + " is not SHAPE.COLOUR or -");
        }
        if (!DecodeShape(entry.substr(0, dot), hand[s].shape)) {
          return in.Fail("slot " + std::to_string(s) + " holds no valid shape");
        }
        hand[s].colour = entry[dot + 1] - '0';
      }
      event.kind = Event::Kind::Deal;
      // Taken before the push, so it is the index the hand is about to get.
      event.slot = static_cast<int>(out.hands.size());
      out.hands.push_back(std::move(hand));
    } else if (w[0] == "i") {
      int item = 0;
      if (n != 2 || !ReadSigned(w[1], 1, 2, item)) return in.Fail("the item is neither 1 nor 2");
      event.kind = Event::Kind::Item;
      event.slot = item;
      handExpected = item == 1;
    } else if (w[0] == "c") {
      if (n != 1) return in.Fail("the continue takes nothing");
      event.kind = Event::Kind::Continue;
    } else if (w[0] == "end") {
      std::uint64_t score = 0;
      if (n != 2 || !ReadUnsigned(w[1], INT_MAX, score))
        return in.Fail("the end score is not a number");
      out.endScore = static_cast<int>(score);
      continue;
    } else {
      // A drop has no letter of its own; whatever matched no keyword must start with a slot from 0
      // to 2.
      if (n != 3 || !ReadSigned(w[0], 0, 2, event.slot)) return in.Fail("not a replay line");
      // The lower limit of -9 leaves room for a shape whose first rows or columns are empty.
      if (!ReadSigned(w[1], -kMaxShapeSide, BoardRules::kSize - 1, event.row) ||
          !ReadSigned(w[2], -kMaxShapeSide, BoardRules::kSize - 1, event.col)) {
        return in.Fail("the drop's row or column is off the board");
      }
      event.kind = Event::Kind::Drop;
    }
    out.events.push_back(event);
  }
  // The loop ends both at the end of the text and at a line without its line feed; only the second
  // has set an error.
  if (!error.empty()) return false;
  if (handExpected) return in.Fail("the text ends before the hand of the change of pieces");
  return true;
}

}  // namespace ReplayText
