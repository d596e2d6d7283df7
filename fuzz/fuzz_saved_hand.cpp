// Saved hand text: any bytes give exactly three slots, each empty or a well-formed shape text
// taken whole from the input, and the count of pieces matches the slots that hold one.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "FuzzCheck.h"
#include "brixa/board/SavedHand.h"
#include "brixa/pieces/ShapeText.h"
#include "engine/Log.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  engine::Log::SetQuiet(true);
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  static std::vector<std::string> slots;  // reused, as the board reuses its hand
  const int pieces = SavedHand::Parse(text, 3, slots);
  Check(slots.size() == 3);
  int held = 0;
  PieceGrid grid;
  for (const std::string& slot : slots) {
    if (slot.empty()) continue;
    ++held;
    Check(slot.find(SavedHand::SEPARATOR) == std::string::npos);
    Check(text.find(slot) != std::string_view::npos);
    Check(ParseShapeText(slot, grid));
  }
  Check(held == pieces);

  // A hand the game writes reads back as itself.
  std::string written;
  SavedHand::Format(slots, written);
  std::vector<std::string> again;
  Check(SavedHand::Parse(written, 3, again) == pieces);
  Check(again == slots);
  return 0;
}
