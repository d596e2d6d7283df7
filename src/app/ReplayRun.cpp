#include "app/ReplayRun.h"

#include <ostream>

#include "app/GameState.h"
#include "brixa/replay/BP_ReplayPlayer.h"
#include "brixa/replay/ReplayLibrary.h"
#include "brixa/replay/ReplayText.h"
#include "engine/Scene.h"
#include "scenes/Scenes.h"

namespace {
// Frames the loading scene may take to give way to the game scene before the run gives up.
constexpr int kMaxLoadingFrames = 100000;
// Game time for the end of the last drop to play out: its clearing, the game-over test and the
// end panel after it.
constexpr float kSettleSeconds = 2.0f;
}  // namespace

bool ReadReplayFile(const std::string& path, std::string& text, std::string& error) {
  if (!ReplayLibrary::Load(path, text, error)) return false;
  ReplayText::Replay replay;
  return ReplayText::Parse(text, replay, error);
}

int RunHeadlessReplay(engine::HeadlessBackend& backend, const std::string& path, std::ostream& out,
                      std::ostream& err) {
  std::string text;
  std::string error;
  if (!ReadReplayFile(path, text, error)) {
    err << "brixa: " << error << '\n';
    return 2;
  }
  for (int frame = 0; frame < kMaxLoadingFrames; ++frame) {
    if (engine::SceneManager::ActiveSceneName() == GAME_SCENE &&
        engine::FindObjectOfType<BP_ReplayPlayer>() != nullptr) {
      break;
    }
    backend.Step();
  }
  BP_ReplayPlayer* player = engine::FindObjectOfType<BP_ReplayPlayer>();
  if (player == nullptr) {
    err << "brixa: the game scene did not open\n";
    return 2;
  }
  if (!player->Load(text, error) || !player->Play(error)) {
    err << "brixa: " << error << '\n';
    return 2;
  }
  // One frame for the board to come to life, then every event at once.
  backend.Step();
  if (!player->PlayAllNow(error)) {
    err << "brixa: " << error << '\n';
    return 2;
  }
  backend.RunSeconds(kSettleSeconds);
  out << GameStateJson() << std::endl;
  return 0;
}
