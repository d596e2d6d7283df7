/*
 * Checks a replay text, then drives the scene's board through its events. Load plays the whole
 * game on a ReplayGame first and keeps the replay only if that passes; Play puts the board's
 * session in replay mode and begins a game from the recorded start. From then on Update, at a
 * timed pace, or PlayAllNow, at once, hand events to StepEvent, with _next as their shared
 * position. Reaching the last event does not end the playing: that lasts until Stop, which gives
 * the session its earlier mode back.
 */
#include "brixa/replay/BP_ReplayPlayer.h"

#include "brixa/board/BP_GameController.h"
#include "brixa/replay/ReplayGame.h"
#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/Time.h"

namespace {
// Filled from the last digit backwards, four bits at a time, so leading zeros stay: 0x1f gives
// "0000001f".
std::string Hex(std::uint32_t value) {
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string out(8, '0');
  for (int i = 7; i >= 0; --i, value >>= 4) out[static_cast<std::size_t>(i)] = kDigits[value & 0xF];
  return out;
}
}  // namespace

bool BP_ReplayPlayer::Load(std::string_view text, std::string& error) {
  ReplayText::Replay replay;
  if (!ReplayText::Parse(text, replay, error)) return false;
  const std::uint32_t tables = replay.header.tables;
  // A daily always deals from the built-in table; a classic game from the table in force when
  // it was played, which is this build's own or the one in force now.
  const std::uint32_t builtIn = GameSession::TablesFingerprint(true);
  const bool known = tables == builtIn || (replay.header.mode == ReplayText::Mode::Classic &&
                                           tables == GameSession::TablesFingerprint(false));
  if (!known) {
    error = "replay: made with another dealing table or pattern catalogue (" + Hex(tables) +
            "; this build has " + Hex(builtIn) + ")";
    return false;
  }
  // Colours are checked against the palette of the board that will show them; with no board in the
  // scene, kMaxColours is the limit.
  const BP_GameController* board = BP_GameController::Instance();
  const int palette =
      board != nullptr ? static_cast<int>(board->cellColors.size()) : ReplayText::kMaxColours;
  // The check keeps a reference to the local replay, so the move into _replay has to wait until it
  // is done.
  ReplayGame check(replay, palette);
  if (!check.PlayAll(error)) return false;
  _replay = std::move(replay);
  _loaded = true;
  _next = 0;
  _error.clear();
  return true;
}

bool BP_ReplayPlayer::Play(std::string& error) {
  BP_GameController* board = BP_GameController::Instance();
  if (!_loaded || board == nullptr) {
    error = "replay: nothing to play";
    return false;
  }
  // Saved only when not yet playing: on a restart the session is already in replay mode, and
  // saving that would lose the mode Stop has to restore.
  if (!_playing) _previousMode = board->session.mode();
  board->session.SetMode(GameMode::Replay);
  if (onShowBoard) onShowBoard();
  board->BeginReplay(_replay.startBoard, _replay.hasStart ? _replay.startScore : 0);
  _next = 0;
  _timer = 0.0f;
  _playing = true;
  return true;
}

bool BP_ReplayPlayer::PlayAllNow(std::string& error) {
  while (_playing && !Finished()) {
    if (!StepEvent()) {
      error = _error;
      return false;
    }
  }
  return true;
}

void BP_ReplayPlayer::Stop() {
  if (!_playing) return;
  _playing = false;
  if (BP_GameController* board = BP_GameController::Instance()) {
    board->session.SetMode(_previousMode);
  }
}

void BP_ReplayPlayer::Update() {
  if (!_playing || Finished()) return;
  // A speed of zero or less counts as 1; speed 2 gives an event every 0.25 seconds.
  const float pace = kSecondsPerEvent / (speed > 0.0f ? speed : 1.0f);
  _timer += engine::Time::deltaTime();
  if (_timer >= pace) {
    // The excess carries over to the next event: at a pace of 0.5, a timer of 0.6 leaves 0.1. One
    // frame plays one event at the most.
    _timer -= pace;
    if (!StepEvent()) {
      engine::Log::Error(_error);
      _playing = false;
    }
  }
  if (!Finished()) engine::Engine::UpdateWithin(pace - _timer);
}

bool BP_ReplayPlayer::StepEvent() {
  BP_GameController* board = BP_GameController::Instance();
  if (board == nullptr) {
    _error = "replay: the board is gone";
    return false;
  }
  // The position moves on before the event is tried, so a refused event counts as played and is
  // not tried again.
  const ReplayText::Event& event = _replay.events[_next++];
  switch (event.kind) {
    case ReplayText::Event::Kind::Deal:
      // For a deal, slot is an index into the recorded hands; for a drop it is the place in the
      // hand.
      board->ShowReplayHand(_replay.hands[static_cast<std::size_t>(event.slot)]);
      break;
    case ReplayText::Event::Kind::Drop:
      if (!board->PlayDrop(event.slot, event.row, event.col)) {
        _error = "replay line " + std::to_string(event.line) + ": the board refused this drop";
        return false;
      }
      break;
    case ReplayText::Event::Kind::Item:
      // The change of pieces shows as the hand that follows it; the bomb is the board's own.
      if (event.slot == 2) board->UsingBomb();
      break;
    case ReplayText::Event::Kind::Continue:
      board->Continue();
      BoardEvents::Fire(board->events.onContinueGranted);
      break;
  }
  return true;
}
