// A seeded game with a fixed list of drops, played through the pointer on the test scene (its
// small catalogue and seven colours), must end on the stored board, score and hand below. Any
// change in dealing, colours, placement, clearing, scoring or saving shows up here first; when
// a change is meant, check the new values by hand before storing them.

#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <string>

#include "brixa/board/BP_GameController.h"
#include "brixa/board/GoldenGame.h"
#include "brixa/pieces/BP_BlockController.h"
#include "brixa/supply/BP_BlockSpawnController.h"
#include "brixa/supply/RandomBlock.h"
#include "common/BasePopup.h"
#include "common/ConfirmPopup.h"
#include "common/Context.h"
#include "common/DataManager.h"
#include "engine/Engine.h"
#include "engine/HitArea.h"
#include "engine/Preferences.h"
#include "engine/Random.h"
#include "engine/Scene.h"
#include "support/BoardScene.h"
#include "support/EngineFixture.h"

namespace {

using namespace golden;

// What a played game leaves: the board's own values and what storage holds.
struct Outcome {
  std::string board;
  int score = 0;
  std::string hand;
  int numberBlockDrop = 0;
  std::string storedBoard;
  int storedScore = 0;
  std::string storedHand;
  int storedHighScore = 0;
  friend bool operator==(const Outcome&, const Outcome&) = default;
};

class GoldenGameTest : public EngineFixture {
 protected:
  // Plays the seeded game on a fresh scene; stops at the first drop that goes wrong.
  void Play(Outcome& out) {
    engine::Random::InitState(kSeed);
    BoardScene s = BoardScene::Build();

    int n = 0;
    for (const Drop& d : kDrops) {
      SCOPED_TRACE("drop " + std::to_string(n++));
      RunSeconds(0.5f);
      BP_BlockController* piece = s.Piece(d.slot);
      ASSERT_NE(piece, nullptr);
      ASSERT_TRUE(piece->hitArea->enabled());
      ASSERT_TRUE(s.board->CheckBlockAtPos(d.r, d.c, piece->GetValue()));
      const int placedBefore = s.board->numberBlockDrop;
      Drag(piece->gameObject()->position(), s.DragTarget(*piece, d.r, d.c));
      ASSERT_EQ(s.board->numberBlockDrop, placedBefore == 2 ? 0 : placedBefore + 1);
    }
    RunSeconds(1.0f);

    out.board = s.board->BoardText();
    out.score = s.board->_score;
    out.hand = s.board->HandText();
    out.numberBlockDrop = s.board->numberBlockDrop;
    engine::Preferences::Reset();  // what storage holds
    out.storedBoard = DataManager::BoardData();
    out.storedScore = DataManager::Score();
    out.storedHand = DataManager::BlockSpawn();
    out.storedHighScore = DataManager::HScore();
  }
};

TEST_F(GoldenGameTest, SeededGameEndsOnTheStoredBoardScoreAndHand) {
  Outcome o;
  ASSERT_NO_FATAL_FAILURE(Play(o));
  EXPECT_EQ(o.board, kBoard);
  EXPECT_EQ(o.score, kScore);
  EXPECT_EQ(o.hand, kHand);
  EXPECT_EQ(o.numberBlockDrop, 1);
  EXPECT_EQ(o.storedBoard, kBoard);
  EXPECT_EQ(o.storedScore, kScore);
  EXPECT_EQ(o.storedHand, kHand);
  EXPECT_EQ(o.storedHighScore, kScore);
}

// A fresh start of the program in the same process (a new engine and a new shell session): a
// second game on a fresh data folder ends exactly as the first.
TEST_F(GoldenGameTest, SameGameTwiceInOneProcessEndsTheSame) {
  Outcome first;
  ASSERT_NO_FATAL_FAILURE(Play(first));

  FreshSession();
  std::filesystem::remove_all(dataDir);
  std::filesystem::create_directories(dataDir);
  engine::Preferences::Reset();
  Outcome second;
  ASSERT_NO_FATAL_FAILURE(Play(second));

  EXPECT_EQ(first, second);
  EXPECT_EQ(second.board, kBoard);
  EXPECT_EQ(second.score, kScore);
}

// The game's state lives in the objects of its scene and in the session, never in the process:
// the scene built, played, taken down by a change of scene and built again plays the same game,
// with no reset of anything in between (only the stored values are deleted, as a new player's).
TEST_F(GoldenGameTest, SceneBuiltPlayedTakenDownAndBuiltAgainEndsTheSame) {
  engine::SceneManager::RegisterScene("Elsewhere", [] {});
  Outcome first;
  ASSERT_NO_FATAL_FAILURE(Play(first));

  engine::SceneManager::LoadScene("Elsewhere");
  Step();
  ASSERT_EQ(BP_GameController::Existing(), nullptr) << "the board goes with its scene";
  engine::Preferences::DeleteAll();
  ASSERT_TRUE(engine::Preferences::Flush());

  Outcome second;
  ASSERT_NO_FATAL_FAILURE(Play(second));
  EXPECT_EQ(first, second);
  EXPECT_EQ(second.board, kBoard);
}

// What a new session starts over, one by one (the pool's own start is tested with the pool),
// and what an engine reset alone leaves to the session.
TEST_F(GoldenGameTest, ANewSessionStartsEveryShellStateOverAndAnEngineResetNone) {
  MakeCamera();
  Context::Init();
  Context::canContinue = false;
  Context::CallbackVideoSuccess = [] {};
  engine::GameObject::Create("Popup")->AddComponent<ConfirmPopup>();
  ASSERT_FALSE(BasePopup::StackPopup().empty());
  BP_BlockSpawnController* dealer = BP_BlockSpawnController::Instance();
  ASSERT_EQ(BP_BlockSpawnController::Existing(), dealer);
  RandomBlock::block = {1, 2, 3};
  DataManager::BeginBatch();

  engine::Engine::Reset();
  EXPECT_TRUE(Context::isInit);
  EXPECT_FALSE(Context::canContinue);
  EXPECT_TRUE(DataManager::InBatch());

  FreshSession();

  EXPECT_FALSE(Context::isInit);
  EXPECT_TRUE(Context::canContinue);
  EXPECT_FALSE(Context::CallbackVideoSuccess);
  EXPECT_TRUE(BasePopup::StackPopup().empty());
  EXPECT_EQ(ConfirmPopup::Instance(), nullptr);
  EXPECT_EQ(BP_BlockSpawnController::Existing(), nullptr);
  EXPECT_EQ(RandomBlock::block, (std::array<int, 3>{0, 0, 0}));
  EXPECT_FALSE(DataManager::InBatch());
}

}  // namespace
