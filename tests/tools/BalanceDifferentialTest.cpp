// The simulator's games against the real board controller: seeded games are played drop by drop
// in both, and after every drop the board (with its colours), the score, the hand and which
// pieces can still be played must agree. The simulator plays the board's model dealt from its
// own tables and piece set, and its players read the lines from its own tables of each shape;
// the real board takes each drop through its placement test and DropBlock, and deals through
// the real dealer with the game's Random seeded as the simulator's game is.

#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <string>

#include "BalanceRun.h"
#include "BalanceTables.h"
#include "SimDealer.h"
#include "SimPlayer.h"
#include "brixa/board/BP_GameController.h"
#include "brixa/pieces/BP_BlockController.h"
#include "common/DataManager.h"
#include "engine/Files.h"
#include "engine/HitArea.h"
#include "engine/Log.h"
#include "engine/Preferences.h"
#include "engine/Random.h"
#include "support/BoardScene.h"
#include "support/EngineFixture.h"

namespace {

using balance::Bits;

// A table that deals only the big pieces from 100 points on.
constexpr const char* kLargeAbove100 =
    R"({"0":"1","30":"0.67:0.33","60":"0.33:0.67","90":"0.33:0.33:0.33","100":"0:0:0:0.5:0.5"})";

class BalanceDifferentialTest : public EngineFixture {
 protected:
  void SetUp() override {
    EngineFixture::SetUp();
    // Every drop saves and flushes the preferences; in memory-backed storage the thousands of
    // saves of these games cost nothing.
    if (std::filesystem::is_directory("/dev/shm")) {
      shmDir = std::filesystem::path("/dev/shm") / dataDir.filename();
      std::filesystem::create_directories(shmDir);
      engine::Files::SetPersistentDataPath(shmDir);
      engine::Preferences::Reset();
    }
    engine::Log::SetQuiet(true);  // the dealer logs every rate list it deals from
    std::string error;
    ASSERT_TRUE(data.Load(error)) << error;
  }
  void TearDown() override {
    engine::Log::SetQuiet(false);
    EngineFixture::TearDown();
    std::error_code ec;
    if (!shmDir.empty()) std::filesystem::remove_all(shmDir, ec);
  }

  // Plays `games` games of the given player in both models; stops at the first difference.
  void PlayBoth(const DealingTable& table, balance::PlayerKind kind, std::uint64_t runSeed,
                int games, const std::string& storedTable = "");

  balance::GameData data;
  std::filesystem::path shmDir;
  long long dropsCompared = 0;
};

std::string Where(int game, int drop) {
  return "game " + std::to_string(game) + ", drop " + std::to_string(drop);
}

void BalanceDifferentialTest::PlayBoth(const DealingTable& table, balance::PlayerKind kind,
                                       std::uint64_t runSeed, int games,
                                       const std::string& storedTable) {
  const balance::SimDealer dealer(table, data.pieces, balance::GameData::ColorCount());
  balance::SimHands hands(dealer, data.pieces);
  balance::SimRandom dealing;
  BoardGame sim(&hands, &dealing, dealer.colorCount());
  balance::Turn turn;
  bool simOver = false;
  balance::SimPlayer player(kind);
  balance::SimRandom choices;

  if (!storedTable.empty()) DataManager::SetListBlockGroup(storedTable);
  BoardSceneOptions options;
  options.catalogue = data.catalogue;
  engine::Random::InitState(balance::DealSeed(runSeed, 0));
  BoardScene s = BoardScene::Build(options);
  ASSERT_EQ(static_cast<int>(s.board->cellColors.size()), balance::GameData::ColorCount());
  BP_GameController& board = *s.board;

  auto compareHand = [&](const std::string& where) {
    for (int slot = 0; slot < 3; ++slot) {
      BP_BlockController* piece = s.Piece(slot);
      ASSERT_NE(piece, nullptr) << where;
      ASSERT_EQ(piece->GetData(), turn.Shape(slot).text) << where << ", slot " << slot;
      ASSERT_EQ(piece->_colorCode, sim._handColors[static_cast<std::size_t>(slot)])
          << where << ", slot " << slot;
    }
  };
  auto compareState = [&](const std::string& where) {
    ASSERT_EQ(board._score, sim._score) << where;
    const BoardRules& cells = sim._boardCells;
    for (int r = 0; r < balance::kBoardSize; ++r) {
      for (int c = 0; c < balance::kBoardSize; ++c) {
        ASSERT_EQ((turn.board & balance::CellBit(r, c)) != 0, cells(r, c) != 0)
            << where << ", cell " << r << "," << c;
        ASSERT_EQ(board._boardCells(r, c), cells(r, c)) << where << ", cell " << r << "," << c;
      }
    }
    // A remaining piece can be picked up exactly when the model finds a place for it.
    for (int slot = 0; slot < 3; ++slot) {
      BP_BlockController* piece = s.Piece(slot);
      const bool remaining = piece != nullptr && piece->gameObject()->activeInHierarchy();
      ASSERT_EQ(remaining, turn.Remaining(slot)) << where << ", slot " << slot;
      if (remaining) {
        ASSERT_EQ(piece->hitArea->enabled(), turn.fits[static_cast<std::size_t>(slot)] != 0)
            << where << ", slot " << slot;
      }
    }
    ASSERT_EQ(simOver, turn.Over()) << where;
    ASSERT_EQ(s.textGameOver->gameObject()->activeSelf(), simOver) << where;
  };

  for (int g = 0; g < games; ++g) {
    const std::uint64_t seed = balance::DealSeed(runSeed, static_cast<std::uint64_t>(g));
    if (g > 0) {
      engine::Random::InitState(seed);
      board.Restart();
    }
    s.textGameOver->gameObject()->SetActive(false);
    board.CheckGameOver();  // what the board runs 0.2 s after every deal
    dealing.Seed(seed);
    sim.NewGame();
    turn = balance::Turn::Of(sim, data.pieces);
    simOver = sim.IsOver();
    choices.Seed(balance::PlayerSeed(runSeed, static_cast<std::uint64_t>(g)));
    player.NewGame();
    compareHand(Where(g, 0));
    compareState(Where(g, 0));
    if (HasFatalFailure()) return;

    for (int drop = 1; !simOver; ++drop) {
      const balance::Move move = player.Choose(turn, choices);
      const int r = move.anchor / balance::kBoardSize;
      const int c = move.anchor % balance::kBoardSize;
      BP_BlockController* piece = s.Piece(move.slot);
      const PieceGrid& grid = piece->GetValue();
      ASSERT_TRUE(board.CheckBoardAtPos(s.CellCenter(r, c), grid, grid.rows, grid.cols))
          << Where(g, drop);
      // The drag hides a dropped piece before the drop reaches the board.
      piece->gameObject()->SetActive(false);
      board.DropBlock(piece->_colorCode, piece, move.slot);
      // The players' own tables of the lines through each shape foretell what the drop clears.
      const balance::PieceShape& shape = turn.Shape(move.slot);
      Bits cleared = 0;
      const int lines = shape.LinesCompleted(turn.board, move.anchor, cleared);
      const Bits after = (turn.board | shape.At(move.anchor)) & ~cleared;
      const PlaceResult result = sim.Place(move.slot, r, c);
      ASSERT_TRUE(result.placed) << Where(g, drop);
      ASSERT_EQ(result.lines.Count(), lines) << Where(g, drop);
      ASSERT_TRUE(bitboard::Filled(sim._boardCells) == after) << Where(g, drop);
      simOver = result.gameOver;
      turn = balance::Turn::Of(sim, data.pieces);
      if (result.dealt) {
        board.CheckGameOver();
        compareHand(Where(g, drop));
      }
      compareState(Where(g, drop));
      if (HasFatalFailure()) return;
      ++dropsCompared;
    }
    // Let the clearing steps and the end of the game run out before the next game.
    RunSeconds(0.5f);
  }
}

TEST_F(BalanceDifferentialTest, ClearingPointsMatchTheRealBoardForEveryLineCount) {
  // Seen rarely in play: five and more lines at once, beyond the points table. The simulator
  // scores with the rules' default table; the board's table in force must be that one.
  BoardScene s = BoardScene::Build();
  for (int lines = 0; lines <= balance::kLineCount; ++lines) {
    EXPECT_EQ(BoardRules::ClearingPoints(lines), s.board->ClearingPoints(lines)) << lines;
  }
}

TEST_F(BalanceDifferentialTest, RandomPlayerGamesMatchTheRealBoard) {
  PlayBoth(DealingTable::BuiltIn(), balance::PlayerKind::Random, 1, 2500);
  EXPECT_GT(dropsCompared, 2500 * 20);
}

TEST_F(BalanceDifferentialTest, GreedyPlayerGamesMatchTheRealBoard) {
  PlayBoth(DealingTable::BuiltIn(), balance::PlayerKind::Greedy, 2, 600);
}

TEST_F(BalanceDifferentialTest, LookaheadPlayerGamesMatchTheRealBoard) {
  // Long games: they reach the scores where every group of the catalogue is dealt.
  PlayBoth(DealingTable::BuiltIn(), balance::PlayerKind::Lookahead, 4, 8);
}

TEST_F(BalanceDifferentialTest, StoredTableGamesMatchTheRealBoard) {
  // The real dealer reads the same table from the stored "group_block" text.
  DealingTable table;
  std::string error;
  ASSERT_TRUE(balance::CheckTableText(kLargeAbove100, *data.catalogue, table, error)) << error;
  PlayBoth(table, balance::PlayerKind::Greedy, 3, 300, kLargeAbove100);
}

}  // namespace
