/*
 * Converts between the saved hand text and one string per slot. Parse first splits the text by
 * position, then checks each entry as a shape, so a bad entry empties its own slot without
 * shifting the others.
 */
#include "brixa/board/SavedHand.h"

#include "brixa/board/LogQuote.h"
#include "brixa/pieces/ShapeText.h"
#include "engine/Log.h"

int SavedHand::Parse(std::string_view text, std::size_t slotCount,
                     std::vector<std::string>& slots) {
  slots.resize(slotCount);
  // Resizing keeps old strings, so a piece of the previous hand would survive in a slot the text
  // does not reach.
  for (std::string& slot : slots) slot.clear();

  std::size_t entries = 0;
  std::size_t pos = 0;
  // The bound includes text.size() so that a trailing separator still yields its empty last entry:
  // "1:1||" has three entries, and an empty text has one.
  while (pos <= text.size()) {
    const std::size_t end = text.find(SEPARATOR, pos);
    const std::size_t stop = end == std::string_view::npos ? text.size() : end;
    if (entries < slotCount) slots[entries].assign(text.substr(pos, stop - pos));
    ++entries;
    pos = stop + 1;
  }

  if (entries > slotCount) {
    engine::Log::Error("Saved hand " + LogQuote(text) + " has " + std::to_string(entries) +
                       " slots; the first " + std::to_string(slotCount) + " are restored");
  } else if (!text.empty() && entries < slotCount) {
    // The game always writes every slot; a missing one counts as placed, so that the hand
    // still ends with its last drop.
    engine::Log::Error("Saved hand " + LogQuote(text) + " has " + std::to_string(entries) +
                       " slots; the missing ones count as placed");
  }

  int pieces = 0;
  // The grid only receives the parse result; the slot keeps the text.
  PieceGrid grid;
  for (std::size_t index = 0; index < slots.size(); ++index) {
    if (slots[index].empty()) continue;
    if (!ParseShapeText(slots[index], grid)) {
      engine::Log::Error("Saved hand: slot " + std::to_string(index) +
                         " holds a malformed shape text; the slot is left empty");
      slots[index].clear();
      continue;
    }
    ++pieces;
  }
  return pieces;
}

void SavedHand::Format(const std::vector<std::string>& slots, std::string& out) {
  out.clear();
  for (std::size_t i = 0; i < slots.size(); ++i) {
    // Empty slots keep their separators, which preserves slot positions for Parse.
    if (i > 0) out += SEPARATOR;
    out += slots[i];
  }
}
