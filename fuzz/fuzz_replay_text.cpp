// Replay text: any bytes are read or refused with one line, never a crash; a replay that reads
// plays on the board rules or stops at one fault; and what reads writes back to a text that reads
// as the same replay.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "FuzzCheck.h"
#include "brixa/replay/ReplayGame.h"
#include "brixa/replay/ReplayText.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  ReplayText::Replay replay;
  std::string error;
  if (!ReplayText::Parse(text, replay, error)) {
    Check(!error.empty() && error.find('\n') == std::string::npos);
    return 0;
  }
  Check(error.empty());

  ReplayGame game(replay, 7);
  if (!game.PlayAll(error)) Check(!error.empty() && error.find('\n') == std::string::npos);

  // Written again from what was read, it reads as the same replay.
  std::string written;
  ReplayText::AppendHeader(replay.header, written);
  if (replay.hasStart) ReplayText::AppendStart(replay.startScore, replay.startBoard, written);
  for (const ReplayText::Event& event : replay.events) {
    switch (event.kind) {
      case ReplayText::Event::Kind::Deal:
        ReplayText::AppendHand(replay.hands[static_cast<std::size_t>(event.slot)], written);
        break;
      case ReplayText::Event::Kind::Drop:
        ReplayText::AppendDrop(event.slot, event.row, event.col, written);
        break;
      case ReplayText::Event::Kind::Item:
        ReplayText::AppendItem(event.slot, written);
        break;
      case ReplayText::Event::Kind::Continue:
        ReplayText::AppendContinue(written);
        break;
    }
  }
  if (replay.endScore) ReplayText::AppendEnd(*replay.endScore, written);
  ReplayText::Replay again;
  Check(ReplayText::Parse(written, again, error));
  Check(again.hands == replay.hands && again.events.size() == replay.events.size());
  Check(again.startBoard == replay.startBoard && again.endScore == replay.endScore);
  return 0;
}
