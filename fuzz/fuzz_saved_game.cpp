// The saved game: a stored board text and hand text (the input, split at its first NUL byte)
// are restored by the real game scene. Whatever they hold, the board comes up with a full
// grid, at most three pieces, and goes on running; nothing crashes.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

#include "FuzzCheck.h"
#include "brixa/board/BP_GameController.h"
#include "common/DataManager.h"
#include "engine/Engine.h"
#include "engine/Files.h"
#include "engine/HeadlessBackend.h"
#include "engine/Log.h"
#include "engine/Preferences.h"
#include "engine/Random.h"
#include "engine/Scene.h"
#include "scenes/Scenes.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  engine::Log::SetQuiet(true);
  static engine::HeadlessBackend backend(1080, 1920);
  static const std::filesystem::path dir =
      std::filesystem::temp_directory_path() / ("brixa-fuzz-saved-" + std::to_string(::getpid()));
  std::filesystem::remove_all(dir);
  engine::Files::SetPersistentDataPath(dir);
  engine::Engine::Reset();
  engine::Preferences::Reset();
  engine::Random::InitState(1);

  const std::string_view input(reinterpret_cast<const char*>(data), size);
  const std::size_t split = input.find('\0');
  DataManager::SetBoardData(std::string(input.substr(0, split)));
  DataManager::SetBlockSpawn(
      split == std::string_view::npos ? std::string() : std::string(input.substr(split + 1)));
  RegisterScenes();
  engine::SceneManager::LoadScene(GAME_SCENE);
  backend.Step(20);  // the delayed game-over test and the slide-in run

  const auto* board = engine::FindObjectOfType<BP_GameController>();
  Check(board != nullptr);
  Check(board->_boardCells.rows() == 9 && board->_boardCells.cols() == 9);
  Check(board->patterns.size() <= 3);
  Check(board->BoardText().size() >= 161);
  return 0;
}
