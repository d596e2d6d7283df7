// Board text parser of the board rules: any bytes are refused (leaving an empty board and a
// reason) or give a board whose text reads back to the same board and writes the same text.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "FuzzCheck.h"
#include "brixa/board/BoardRules.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  BoardRules board;
  BoardTextFault fault;
  if (!board.ReadText(text, &fault)) {
    Check(board == BoardRules());
    Check(fault.kind != BoardTextFault::Kind::None && !fault.Describe().empty());
    return 0;
  }
  Check(fault.kind == BoardTextFault::Kind::None);
  static std::string written;  // reused, as the game reuses its save buffer
  board.WriteText(written);
  BoardRules again;
  Check(again.ReadText(written));
  Check(again == board);
  static std::string rewritten;
  again.WriteText(rewritten);
  Check(rewritten == written);
  return 0;
}
