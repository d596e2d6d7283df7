#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "brixa/GameSession.h"
#include "brixa/replay/ReplayText.h"
#include "engine/Behaviour.h"

// Plays a replay on the scene's board: the recorded hands are shown as they were dealt and
// the recorded drops, items and continue are played through the board's own steps, one event
// after another at the pace asked for. The board stores nothing meanwhile (its mode is the
// replay's) and goes back to the game it played before when the replay is left.
class BP_ReplayPlayer : public engine::Behaviour {
 public:
  // Seconds between two events at speed 1.
  static constexpr float kSecondsPerEvent = 0.5f;
  float speed = 1.0f;
  // Called when playing starts, to show the board (set by the scene).
  std::function<void()> onShowBoard;

  // Reads and checks a replay: its format, its tables against this build's, and every move on
  // the board rules. False with one line in `error`; nothing changes then.
  bool Load(std::string_view text, std::string& error);
  // Starts the loaded replay on the board.
  bool Play(std::string& error);
  // Plays every remaining event now (the headless player).
  bool PlayAllNow(std::string& error);
  // Leaves the replay: the board plays its earlier mode again from its next game.
  void Stop();

  bool IsPlaying() const { return _playing; }
  // Events played so far.
  std::size_t played() const { return _next; }
  bool Finished() const { return _loaded && _next >= _replay.events.size(); }
  const ReplayText::Replay& replay() const { return _replay; }
  // The fault of the last event played, if any.
  const std::string& error() const { return _error; }

  void Update() override;

 private:
  bool StepEvent();

  ReplayText::Replay _replay;
  bool _loaded = false;
  bool _playing = false;
  std::size_t _next = 0;
  float _timer = 0.0f;
  GameMode _previousMode = GameMode::Classic;
  std::string _error;
};
