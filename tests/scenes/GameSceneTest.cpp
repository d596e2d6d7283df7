#include <gtest/gtest.h>

#include <string>

#include "brixa/BP_SceneController.h"
#include "brixa/board/BP_GameController.h"
#include "brixa/pieces/BP_BlockController.h"
#include "engine/Scene.h"
#include "scenes/Scenes.h"
#include "support/EngineFixture.h"

namespace {
class GameSceneTest : public EngineFixture {
 protected:
  // A fresh process on a phone of this size: the visible world is measured once at start.
  BP_GameController* Load(int width, int height) {
    FreshSession();
    backend->SetScreenSize(width, height);
    RegisterScenes();
    engine::SceneManager::LoadScene(GAME_SCENE);
    RunSeconds(0.1f);
    engine::FindObjectOfType<BP_SceneController>()->Play();
    RunSeconds(1.0f);
    return engine::FindObjectOfType<BP_GameController>();
  }
};
}  // namespace

// From a 9:16 phone to a 9:20 one the hand and the labels stay on the screen, and a bar of
// five in any slot keeps clear of its neighbours.
TEST_F(GameSceneTest, HandAndLabelsFitTheScreensOfPhones) {
  for (const auto& [w, h] : {std::pair{1080, 1920}, std::pair{1080, 2400}, std::pair{720, 1600}}) {
    SCOPED_TRACE(std::to_string(w) + "x" + std::to_string(h));
    BP_GameController* board = Load(w, h);
    ASSERT_NE(board, nullptr);
    const float halfWidth = 5.0f * static_cast<float>(w) / static_cast<float>(h);
    const float pieceCell = board->blockController->cellSize;
    const float slot = board->blockPos[2].x;
    EXPECT_LE(slot + 2.5f * pieceCell, halfWidth) << "a bar of five at the right edge";
    EXPECT_LE(2.5f * pieceCell, slot - 2.5f * pieceCell) << "clear of the middle slot";
    EXPECT_LE(board->paddingLeft - board->_cellSize * 0.5f, 0.0f);
    EXPECT_GE(board->paddingLeft - board->_cellSize * 0.5f, -halfWidth) << "the board fits";
    const engine::GameObject* best = board->textHScore->gameObject();
    EXPECT_GE(best->position().x, -halfWidth) << "the high score starts on the screen";
    EXPECT_EQ(board->textHScore->align, engine::TextLabel::Align::Left);
  }
}
