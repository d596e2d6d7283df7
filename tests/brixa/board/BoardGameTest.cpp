// The board's model played alone, with no scene: its own random source, the real dealer and
// the test scene's catalogue. Two games in one process must not share anything but the dealer.

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "brixa/board/BoardGame.h"
#include "brixa/board/GoldenGame.h"
#include "brixa/board/SavedHand.h"
#include "brixa/supply/BP_BlockSpawnController.h"
#include "engine/GameObject.h"
#include "engine/Random.h"
#include "support/BoardScene.h"
#include "support/EngineFixture.h"

namespace {

struct Result {
  std::string board;
  int score = 0;
  std::string hand;
  int drops = 0;
  bool over = false;
  friend bool operator==(const Result&, const Result&) = default;
  friend void PrintTo(const Result& r, std::ostream* os) {
    *os << "{\"" << r.board << "\", " << r.score << ", \"" << r.hand << "\", " << r.drops << ", "
        << (r.over ? "over" : "playing") << "}";
  }
};

Result Of(const BoardGame& game, int drops) {
  Result r;
  game._boardCells.WriteText(r.board);
  r.score = game._score;
  SavedHand::Format(game.patterns, r.hand);
  r.drops = drops;
  r.over = game.IsOver();
  return r;
}

// The second game's moves: the first slot in order whose piece fits, at the first place it
// fits scanning rows from the top.
bool FirstFit(const BoardGame& game, int& slot, int& row, int& column) {
  for (slot = 0; slot < BoardGame::kHandSize; ++slot) {
    const auto s = static_cast<std::size_t>(slot);
    if (s >= game.patterns.size() || game.patterns[s].empty()) continue;
    for (row = 0; row < BoardRules::kSize; ++row) {
      for (column = 0; column < BoardRules::kSize; ++column) {
        if (game._boardCells.Fits(game._handGrids[s], row, column)) return true;
      }
    }
  }
  return false;
}

constexpr unsigned long long kSecondSeed = 77;
constexpr int kSecondDrops = 80;
// Where the second game ends: on its 50th drop, with no place for the bar of four.
const Result kSecond{
    "0:0:0:2:2:6:0:2:2;0:0:0:3:3:0:2:2:2;0:0:0:3:3:2:2:2:0;3:3:3:3:3:0:4:4:0;"
    "3:3:3:0:0:0:1:0:0;0:0:0:4:4:4:4:4:0;0:0:0:7:7:0:1:1:0;1:1:1:1:1:0:5:0:0;"
    "2:2:2:2:2:0:5:5:5",
    344, "||1:1:1:1", 50, true};

// Plays the second game by its rule until it ends or has made `limit` drops.
Result PlaySecond(BoardGame& game, int limit) {
  int drops = 0;
  int slot = 0, row = 0, column = 0;
  while (drops < limit && !game.IsOver() && FirstFit(game, slot, row, column)) {
    if (!game.Place(slot, row, column).placed) break;
    ++drops;
  }
  return Of(game, drops);
}

class BoardGameTest : public EngineFixture {
 protected:
  void SetUp() override {
    EngineFixture::SetUp();
    dealer = engine::GameObject::Create("Dealer")->AddComponent<BP_BlockSpawnController>();
    dealer->blockGroup = BoardScene::SmallCatalogue();
  }

  BoardGame MakeGame(engine::RandomSource& random) {
    BoardGame game(dealer, &random, golden::kColors);
    game.NewGame();
    return game;
  }

  BP_BlockSpawnController* dealer = nullptr;
};

TEST_F(BoardGameTest, TwoSeededGamesPlayedInterleavedEachEndOnTheirOwnGoldenResult) {
  engine::RandomSource firstRandom(golden::kSeed);
  engine::RandomSource secondRandom(kSecondSeed);
  BoardGame first = MakeGame(firstRandom);
  BoardGame second = MakeGame(secondRandom);

  int firstDrops = 0;
  int secondDrops = 0;
  bool secondOver = false;
  for (int turn = 0; turn < kSecondDrops; ++turn) {
    if (firstDrops < static_cast<int>(std::size(golden::kDrops))) {
      const golden::Drop& d = golden::kDrops[firstDrops];
      SCOPED_TRACE("first game, drop " + std::to_string(firstDrops));
      ASSERT_TRUE(first.Place(d.slot, d.r, d.c).placed);
      ++firstDrops;
    }
    int slot = 0, row = 0, column = 0;
    if (!secondOver && FirstFit(second, slot, row, column)) {
      SCOPED_TRACE("second game, drop " + std::to_string(secondDrops));
      ASSERT_TRUE(second.Place(slot, row, column).placed);
      ++secondDrops;
      secondOver = second.IsOver();
    }
  }

  // The first game is the golden game the scene plays through the pointer.
  EXPECT_EQ(Of(first, firstDrops),
            (Result{golden::kBoard, golden::kScore, golden::kHand, firstDrops, false}));
  EXPECT_EQ(Of(second, secondDrops), kSecond);

  // Alone, the second game ends the same way: nothing of the first reached it.
  engine::RandomSource aloneRandom(kSecondSeed);
  BoardGame alone = MakeGame(aloneRandom);
  EXPECT_EQ(PlaySecond(alone, kSecondDrops), kSecond);
}

}  // namespace

namespace {

// A drop tells what it did; a drop that cannot be made changes nothing.
TEST_F(BoardGameTest, PlaceReportsItsCellsLinesPointsAndStreakAndRefusesWhatDoesNotFit) {
  engine::RandomSource random(1);
  BoardGame game(dealer, &random, golden::kColors);
  for (int c = 0; c < 8; ++c) game._boardCells(0, c) = 1;
  const std::string shapes[] = {"1", "1:1", "1"};
  game.TakeHand(shapes);
  const BoardRules before = game._boardCells;

  struct Refused {
    int slot, row, column;
  };
  for (const Refused& r :
       {Refused{0, 0, 0}, Refused{1, 8, 8}, Refused{3, 5, 5}, Refused{-1, 5, 5}}) {
    SCOPED_TRACE(std::to_string(r.slot) + " at " + std::to_string(r.row) + "," +
                 std::to_string(r.column));
    EXPECT_FALSE(game.Place(r.slot, r.row, r.column).placed);
    EXPECT_EQ(game._boardCells, before);
    EXPECT_EQ(game._score, 0);
  }

  const PlaceResult clearing = game.Place(0, 0, 8);
  ASSERT_TRUE(clearing.placed);
  ASSERT_EQ(clearing.Filled().size(), 1u);
  EXPECT_EQ(clearing.Filled()[0], (BoardCell{0, 8}));
  EXPECT_EQ(clearing.lines.rows.size(), 1);
  EXPECT_EQ(clearing.cellPoints + clearing.points, 1 + 10);
  EXPECT_EQ(clearing.streak, 1);
  EXPECT_EQ(game._boardCells, BoardRules{});  // the row is empty at once
  EXPECT_FALSE(game.Place(0, 4, 4).placed);   // a placed slot cannot drop again

  const PlaceResult plain = game.Place(1, 4, 4);
  EXPECT_EQ(plain.streak, 0);
  EXPECT_EQ(game._score, 13);
  EXPECT_FALSE(plain.dealt);
  EXPECT_TRUE(game.Place(2, 8, 8).dealt);  // the hand's last piece deals the next
  EXPECT_EQ(game.numberBlockDrop, 0);
}

// What the model writes is what it reads back, colours of the hand drawn again.
TEST_F(BoardGameTest, SavedGameReadsBackAsItWasWritten) {
  engine::RandomSource random(golden::kSeed);
  BoardGame game = MakeGame(random);
  for (const golden::Drop& d : golden::kDrops) ASSERT_TRUE(game.Place(d.slot, d.r, d.c).placed);
  SavedGame saved;
  game.WriteSaved(saved);

  BoardGame restored(dealer, &random, golden::kColors);
  ASSERT_TRUE(restored.ReadSaved(saved));
  SavedGame again;
  restored.WriteSaved(again);
  again.highScore = saved.highScore;  // the high score is the player's, not the save's
  EXPECT_EQ(again, saved);
  EXPECT_EQ(restored.numberBlockDrop, game.numberBlockDrop);

  saved.board = "1:2";
  std::string why;
  EXPECT_FALSE(restored.ReadSaved(saved, &why));
  EXPECT_FALSE(why.empty());
  EXPECT_EQ(restored._boardCells, BoardRules{});
}

}  // namespace

namespace {

// Each item has one use a game: a spent use stays spent through the save, and a new game gives
// both back. A refused save leaves the counts as they were.
TEST_F(BoardGameTest, ItemsAreSpentOnceAGameAndTravelWithTheSave) {
  engine::RandomSource random(1);
  BoardGame game = MakeGame(random);
  EXPECT_EQ(game.items, (ItemCounts{1, 1}));
  EXPECT_TRUE(game.SpendItem(2));
  EXPECT_FALSE(game.SpendItem(2)) << "no use left";
  for (const int other : {0, 3, -1}) EXPECT_FALSE(game.SpendItem(other)) << other;
  EXPECT_EQ(game.ItemCount(1), 1);
  EXPECT_EQ(game.ItemCount(2), 0);
  EXPECT_EQ(game.ItemCount(3), 0);

  SavedGame saved;
  game.WriteSaved(saved);
  EXPECT_EQ(saved.items, (ItemCounts{1, 0}));
  BoardGame restored(dealer, &random, golden::kColors);
  ASSERT_TRUE(restored.ReadSaved(saved));
  EXPECT_EQ(restored.items, (ItemCounts{1, 0}));

  saved.items = {0, 0};
  saved.board = "damaged";
  EXPECT_FALSE(restored.ReadSaved(saved));
  EXPECT_EQ(restored.items, (ItemCounts{1, 0}));

  restored.NewGame();
  EXPECT_EQ(restored.items, (ItemCounts{1, 1}));
}

}  // namespace

namespace {

// The hand's fit masks answer exactly as the rules' own placement test, anchor by anchor: on
// boards with any colour numbers (negative ones from a damaged save too), for pieces of every
// size, a malformed one (an empty grid, which fits anywhere) and one larger than the board.
TEST_F(BoardGameTest, FitMasksAgreeWithThePlacementTestEverywhere) {
  engine::RandomSource random(3);
  BoardGame game(dealer, &random, golden::kColors);
  const std::string tall = "1\n1\n1\n1\n1\n1\n1\n1\n1\n1";  // ten rows
  const std::string shapes[] = {"1", "1:1:1:1:1", "0:1\n1:1\n1:0", "not a shape", tall};
  const std::function<int(int, int)> boards[] = {
      [](int, int) { return 0; },
      [](int r, int c) { return (r < 4 && c != 4) || (r == 4 && c != 8) ? 3 : 0; },
      [](int r, int c) { return (r * 7 + c * 3) % 4 == 0 ? -2 : 0; },
      [](int r, int c) { return r == 8 && c == 8 ? 0 : 12; },
  };
  for (std::size_t b = 0; b < std::size(boards); ++b) {
    for (int r = 0; r < 9; ++r) {
      for (int c = 0; c < 9; ++c) game._boardCells(r, c) = boards[b](r, c);
    }
    for (std::size_t first = 0; first < std::size(shapes); first += 3) {
      std::vector<std::string> hand(shapes + first,
                                    shapes + std::min(first + 3, std::size(shapes)));
      game.TakeHand(hand);
      bool anyFits = false;
      for (int slot = 0; slot < static_cast<int>(hand.size()); ++slot) {
        const PieceGrid& grid = game._handGrids[static_cast<std::size_t>(slot)];
        const bitboard::Bits fits = game.FitMask(slot);
        for (int r = 0; r < 9; ++r) {
          for (int c = 0; c < 9; ++c) {
            const bool fitsHere = (fits & bitboard::CellBit(r, c)) != 0;
            EXPECT_EQ(fitsHere, game._boardCells.Fits(grid, r, c))
                << "board " << b << ", \"" << hand[static_cast<std::size_t>(slot)] << "\" at " << r
                << "," << c;
          }
        }
        anyFits = anyFits || game._boardCells.FitsAnywhere(grid);
      }
      EXPECT_EQ(game.AnyRemainingFits(), anyFits) << "board " << b;
    }
  }
}

// The model keeps its word of filled cells and each slot's fits between drops; a cell written
// from outside (a restore, the controller, a test) must still be seen by the next question.
TEST_F(BoardGameTest, CellsWrittenFromOutsideAreSeenByTheNextFitAndDrop) {
  engine::RandomSource random(5);
  BoardGame game = MakeGame(random);
  int slot = 0, row = 0, column = 0;
  ASSERT_TRUE(FirstFit(game, slot, row, column));
  ASSERT_TRUE(game.Place(slot, row, column).placed);
  ASSERT_NE(game.FitMask(0) | game.FitMask(1) | game.FitMask(2), 0);

  auto wordOfCells = [](const BoardRules& cells) {
    bitboard::Bits word = 0;
    for (int r = 0; r < 9; ++r) {
      for (int c = 0; c < 9; ++c) {
        if (cells(r, c) != 0) word |= bitboard::CellBit(r, c);
      }
    }
    return word;
  };
  for (int r = 0; r < 9; ++r) {
    for (int c = 0; c < 9; ++c) game._boardCells(r, c) = 4;
  }
  EXPECT_TRUE(game.IsOver());
  for (int s = 0; s < BoardGame::kHandSize; ++s) EXPECT_EQ(game.FitMask(s), 0) << s;
  EXPECT_FALSE(game.Place(slot == 0 ? 1 : 0, 0, 0).placed);

  // One cell emptied from outside, then drops by the model: the word follows both.
  game._boardCells.Clear();
  game._boardCells(4, 4) = 2;
  ASSERT_TRUE(FirstFit(game, slot, row, column));
  const PlaceResult result = game.Place(slot, row, column);
  ASSERT_TRUE(result.placed);
  EXPECT_EQ(game._boardCells(4, 4), 2);
  EXPECT_TRUE(bitboard::Filled(game._boardCells) == wordOfCells(game._boardCells));
  game.UseBomb();
  EXPECT_TRUE(bitboard::Filled(game._boardCells) == wordOfCells(game._boardCells));
}

}  // namespace
