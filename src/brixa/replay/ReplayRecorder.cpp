/*
 * Grows a running game's log text line by line, and takes a saved log back only after replaying
 * it. Begin, BeginFrom or Resume must come first, because the event calls do nothing while the
 * text is empty. End adds its line to a copy, so the running log stays open for further events.
 */
#include "brixa/replay/ReplayRecorder.h"

#include "brixa/replay/ReplayGame.h"

void ReplayRecorder::Begin(const ReplayText::Header& header) {
  _text.clear();
  ReplayText::AppendHeader(header, _text);
}

void ReplayRecorder::BeginFrom(const ReplayText::Header& header, int score,
                               const BoardRules& board) {
  Begin(header);
  // A log without a start line already means score 0 on an empty board, so only another state
  // needs one.
  if (score != 0 || !(board == BoardRules{})) ReplayText::AppendStart(score, board, _text);
}

bool ReplayRecorder::Resume(std::string_view saved, const ReplayText::Header& header, int score,
                            const BoardRules& board) {
  ReplayText::Replay replay;
  std::string error;
  // A log that holds an end line is refused, since Parse accepts nothing after it.
  if (!saved.empty() && ReplayText::Parse(saved, replay, error) && !replay.endScore &&
      replay.header.mode == header.mode && replay.header.seed == header.seed) {
    ReplayGame game(replay);
    if (game.PlayAll(error) && game.score() == score && game.board() == board) {
      _text.assign(saved);
      return true;
    }
  }
  BeginFrom(header, score, board);
  return false;
}

void ReplayRecorder::Hand(std::span<const std::string> shapes, std::span<const int> colours) {
  if (!active()) return;
  ReplayText::Hand hand;
  for (std::size_t i = 0; i < hand.size() && i < shapes.size(); ++i) {
    hand[i].shape = shapes[i];
    hand[i].colour = i < colours.size() ? colours[i] : 0;
  }
  ReplayText::AppendHand(hand, _text);
}

void ReplayRecorder::Drop(int slot, int row, int col) {
  if (active()) ReplayText::AppendDrop(slot, row, col, _text);
}

void ReplayRecorder::Item(int item) {
  if (active()) ReplayText::AppendItem(item, _text);
}

void ReplayRecorder::Continue() {
  if (active()) ReplayText::AppendContinue(_text);
}

void ReplayRecorder::End(int score, std::string& finished) const {
  finished = _text;
  ReplayText::AppendEnd(score, finished);
}
