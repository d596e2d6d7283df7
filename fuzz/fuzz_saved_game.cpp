// The whole saved game, restored by the real game scene: the stored score, high score and
// continue right (the first 9 bytes: two little-endian 32-bit integers and a flag byte), then
// the board text and the hand text (the rest, split at its first NUL byte). Whatever they hold,
// the board comes up with a full grid, at most three well-formed pieces and no negative score,
// and goes on running; nothing crashes.
//
// The scene is built once; each input is restored into it by the board's own steps: a new game
// (which also ends whatever the last input left running), then the restore step and the deal of
// the start sequence. A batch stays open for the whole run so that nothing is written to disk.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>

#include "FuzzCheck.h"
#include "SavedGameInput.h"
#include "brixa/BP_SceneController.h"
#include "brixa/board/BP_GameController.h"
#include "brixa/pieces/ShapeText.h"
#include "common/DataManager.h"
#include "common/ShellSession.h"
#include "engine/Engine.h"
#include "engine/Files.h"
#include "engine/HeadlessBackend.h"
#include "engine/Log.h"
#include "engine/Preferences.h"
#include "engine/Random.h"
#include "engine/Scene.h"
#include "scenes/Scenes.h"

namespace {

BP_GameController* Board(engine::HeadlessBackend& backend) {
  static bool built = false;
  if (!built) {
    built = true;
    engine::Log::SetQuiet(true);
    engine::Files::SetPersistentDataPath(std::filesystem::temp_directory_path() /
                                         "brixa-fuzz-saved-game-never-written");
    engine::Engine::Reset();
    static ShellSession session;  // the shell of this run, for every input
    engine::Preferences::Reset();
    DataManager::BeginBatch();  // never ended: every flush is held
    RegisterScenes();
    engine::SceneManager::LoadScene(GAME_SCENE);
    backend.Step(1);
    engine::FindObjectOfType<BP_SceneController>()->Play();  // the board shows with Play
  }
  return engine::FindObjectOfType<BP_GameController>();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static engine::HeadlessBackend backend(1080, 1920);
  BP_GameController* board = Board(backend);
  Check(board != nullptr);

  const SavedGameInput input(data, size);

  engine::Random::InitState(1);
  board->Restart();
  engine::Preferences::SetInt(DataManager::SCORE, input.score);
  engine::Preferences::SetInt(DataManager::HSCORE, input.highScore);
  engine::Preferences::SetInt(DataManager::CONTINUE, input.continueFlag ? 1 : 0);
  DataManager::SetBoardData(std::string(input.board));
  DataManager::SetBlockSpawn(std::string(input.hand));
  board->RestoreSavedGame();
  if (board->patterns.empty()) board->SpawnBlocks(-1);
  backend.Step(13);  // the delayed game-over test runs

  Check(board->_boardCells.rows() == 9 && board->_boardCells.cols() == 9);
  Check(board->patterns.size() <= 3);
  Check(board->_score >= 0 && board->_hScore >= 0);
  Check(board->BoardText().size() >= 161);
  PieceGrid grid;
  for (const std::string& shape : board->patterns) {
    Check(shape.empty() || ParseShapeText(shape, grid));
  }
  return 0;
}
