/*
 * Sends log lines to stderr and to the current capture, and turns raw bytes into one-line text fit
 * for such messages. Info, Error and Diagnostic all go through Write, where the quiet and verbose
 * switches affect printing only: a capture records the line regardless. Captures chain through the
 * shared gCapture pointer, so they must be destroyed in reverse order of construction.
 */
#include "engine/Log.h"

#include <cstdio>

namespace engine {

namespace {
Log::Capture* gCapture = nullptr;
bool gQuiet = false;
bool gVerbose = true;
}  // namespace

namespace {

// The length of the UTF-8 sequence that starts `text` at `i`, or 0 when the bytes there are not
// one (a stray continuation byte, a cut sequence, an overlong form, a surrogate, beyond U+10FFFF).
std::size_t Utf8Length(std::string_view text, std::size_t i) {
  const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[k]); };
  const unsigned char lead = byte(i);
  std::size_t length = 0;
  // Range of the second byte only; some leads narrow it. E0 9F 80 is refused because 0x9F is below
  // the 0xA0 that lead E0 requires.
  unsigned char low = 0x80;
  unsigned char high = 0xBF;
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    if (lead == 0xE0) low = 0xA0;
    if (lead == 0xED) high = 0x9F;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    if (lead == 0xF0) low = 0x90;
    if (lead == 0xF4) high = 0x8F;
  } else {
    return 0;
  }
  // Must come before the reads below, as byte() does no bounds check.
  if (i + length > text.size()) return 0;
  if (byte(i + 1) < low || byte(i + 1) > high) return 0;
  for (std::size_t k = 2; k < length; ++k) {
    if (byte(i + k) < 0x80 || byte(i + k) > 0xBF) return 0;
  }
  return length;
}

}  // namespace

std::string Excerpt(std::string_view text, std::size_t maxChars) {
  static constexpr char kHex[] = "0123456789abcdef";
  std::string out;
  std::size_t shown = 0;
  std::size_t i = 0;
  while (i < text.size() && shown < maxChars) {
    const unsigned char ch = static_cast<unsigned char>(text[i]);
    // Counts input characters, not output bytes: a line feed uses up one but writes two.
    ++shown;
    if (ch == '\\') {
      out += "\\\\";
    } else if (ch == '\n') {
      out += "\\n";
    } else if (ch == '\t') {
      out += "\\t";
    } else if (ch == '\r') {
      out += "\\r";
    } else if (ch >= 0x20 && ch < 0x7F) {
      out += static_cast<char>(ch);
    } else if (const std::size_t length = ch >= 0x80 ? Utf8Length(text, i) : 0; length > 0) {
      out.append(text.substr(i, length));
      i += length;
      continue;
    } else {
      out += "\\x";
      out += kHex[ch >> 4];
      out += kHex[ch & 0x0F];
    }
    ++i;
  }
  // Input is left over only when maxChars stopped the loop, so a text of exactly maxChars
  // characters gets no ellipsis.
  if (i < text.size()) out += "\u2026";
  return out;
}

void Log::Info(std::string_view text) { Write(Level::Info, text); }
void Log::Error(std::string_view text) { Write(Level::Error, text); }
void Log::Diagnostic(std::string_view text) { Write(Level::Error, text, true); }
void Log::SetQuiet(bool quiet) { gQuiet = quiet; }
void Log::SetVerbose(bool verbose) { gVerbose = verbose; }
bool Log::ErrorWanted() { return gCapture != nullptr || !gQuiet; }
bool Log::InfoWanted() { return gCapture != nullptr || (!gQuiet && gVerbose); }

void Log::Write(Level level, std::string_view text, bool diagnostic) {
  // Quiet stops all printing; otherwise plain errors print even without verbose, while info and
  // diagnostics need it.
  bool print = !gQuiet && ((level == Level::Error && !diagnostic) || gVerbose);
  if (gCapture != nullptr) {
    gCapture->_lines.push_back({level, std::string(text)});
    print = print && gCapture->_echo;
  }
  if (print) {
    std::fprintf(stderr, "%s %.*s\n", level == Level::Error ? "[error]" : "[info]",
                 static_cast<int>(text.size()), text.data());
  }
}

Log::Capture::Capture(bool echo) : _echo(echo), _previous(gCapture) { gCapture = this; }
Log::Capture::~Capture() { gCapture = _previous; }

bool Log::Capture::Contains(std::string_view text) const { return Count(text) > 0; }

int Log::Capture::Count(std::string_view text) const {
  int n = 0;
  // Counts lines, not occurrences: a line holding the text twice adds one, and an empty text
  // matches every line.
  for (const Line& line : _lines) {
    if (line.text.find(text) != std::string::npos) ++n;
  }
  return n;
}

}  // namespace engine
