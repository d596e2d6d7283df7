/*
 * Checks the dealer component that turns a score into a hand of three shape texts. A request picks
 * a rate list from the score table, draws a group number for each slot, shuffles the numbers and
 * takes a random text from each group. The table is either the built-in one or one stored through
 * DataManager, read at Start or at the first request, whichever comes first. Tests that use a
 * stored table must therefore set it before stepping the scene or asking for a hand. The dealer
 * and the fixture share one catalogue object, so changes to it reach the dealer at once.
 */
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "brixa/supply/BP_BlockPatternGroup.h"
#include "brixa/supply/BP_BlockSpawnController.h"
#include "brixa/supply/RandomBlock.h"
#include "common/DataManager.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "support/EngineFixture.h"

namespace {

// A dealer in the scene with a catalogue whose group k holds only "g<k>a" and "g<k>b", so a
// dealt text tells its group.
class BP_BlockSpawnControllerTest : public EngineFixture {
 protected:
  void SetUp() override {
    EngineFixture::SetUp();
    catalogue = std::make_shared<BP_BlockPatternGroup>();
    catalogue->listBlockGroup.resize(5);
    for (int k = 0; k < 5; ++k) {
      catalogue->listBlockGroup[std::size_t(k)].patterns = {"g" + std::to_string(k) + "a",
                                                            "g" + std::to_string(k) + "b"};
    }
  }

  // Start has not run yet when this returns; it takes a Step or a first request before the dealer
  // reads its table.
  BP_BlockSpawnController* MakeDealer() {
    engine::GameObject* object = engine::GameObject::Create("Dealer");
    auto* dealer = object->AddComponent<BP_BlockSpawnController>();
    dealer->blockGroup = catalogue;
    return dealer;
  }

  // Works on catalogue texts such as "g3a", whose second character gives 3. The fallback text "1"
  // has no group digit and must not be passed in.
  static int GroupOf(const std::string& text) { return text[1] - '0'; }

  std::shared_ptr<BP_BlockPatternGroup> catalogue;
  engine::Log::Capture log;  // every deal writes its rate list
};

TEST_F(BP_BlockSpawnControllerTest, BuiltInTableByScore) {
  BP_BlockSpawnController* dealer = MakeDealer();
  const std::pair<int, const char*> cases[] = {
      {0, "1"},
      {29, "1"},
      {30, "0.67:0.33"},
      {149, "0.25:0.25:0.25:0.25"},
      {150, "0.2:0.2:0.2:0.2:0.2"},
      {5000, "0.2:0.2:0.2:0.2:0.2"},
      {-10, "1"},
  };
  for (const auto& [score, rates] : cases) {
    SCOPED_TRACE(score);
    dealer->GetBlockSpawnData(score);
    EXPECT_EQ(dealer->config, rates);
    // The rate list has to be the last thing logged by a request, so a new message after it in the
    // dealer would break this check.
    EXPECT_EQ(log.Lines().back().text, rates);
  }
  // Left over from the last case, where -10 reaches no threshold and the first entry applies.
  EXPECT_EQ(dealer->configSplit, (std::vector<std::string>{"1"}));
}

TEST_F(BP_BlockSpawnControllerTest, HandIsThreeTextsInTheSameListEveryTime) {
  BP_BlockSpawnController* dealer = MakeDealer();
  // Callers may hold on to this list between requests, so the dealer has to refill the same vector
  // and not hand out a new one.
  const std::vector<std::string>* list = &dealer->GetBlockSpawnData(0);
  for (int score : {0, 10, 29}) {
    std::vector<std::string>& hand = dealer->GetBlockSpawnData(score);
    EXPECT_EQ(&hand, list);
    ASSERT_EQ(hand.size(), 3u);
    for (const std::string& text : hand) EXPECT_EQ(GroupOf(text), 0) << text;
    hand[1] = "";  // the board marks a placed slot; the next request refills the list
  }
  // Scores run from 0 to 597 and so pass every threshold of the built-in table. A length of 3
  // rules out both a blank slot and the fallback "1".
  for (int i = 0; i < 200; ++i) {
    const std::vector<std::string>& hand = dealer->GetBlockSpawnData(i * 3);
    ASSERT_EQ(&hand, list);
    ASSERT_EQ(hand.size(), 3u);
    for (const std::string& text : hand) ASSERT_EQ(text.size(), 3u) << text;
  }
}

// "0.67:0.33" gives group numbers (0,0,0), (0,1,0) and (1,0,0) before the shuffle: never two of
// group 1, and the one of group 1 lands in each slot equally often after it.
TEST_F(BP_BlockSpawnControllerTest, WorkedExampleHandsAfterTheShuffle) {
  BP_BlockSpawnController* dealer = MakeDealer();
  constexpr int kHands = 30000;
  int withGroupOne = 0;
  int slotOfGroupOne[3] = {0, 0, 0};
  for (int i = 0; i < kHands; ++i) {
    const std::vector<std::string>& hand = dealer->GetBlockSpawnData(30);
    int ones = 0;
    for (int s = 0; s < 3; ++s) {
      if (GroupOf(hand[std::size_t(s)]) == 1) {
        ++ones;
        ++slotOfGroupOne[s];
      }
    }
    ASSERT_LE(ones, 1);
    // Adding the count is the same as counting hands, because no hand holds more than one shape of
    // group 1.
    withGroupOne += ones;
  }
  // With 30000 hands the standard deviation of this share is about 0.003, so the tolerance is
  // about five of them wide. For the slots below it is about 0.004 against 0.03. Fewer hands would
  // need wider limits.
  EXPECT_NEAR(withGroupOne / double(kHands), 0.4925, 0.015);
  for (int s = 0; s < 3; ++s) EXPECT_NEAR(slotOfGroupOne[s] / double(withGroupOne), 1.0 / 3, 0.03);
}

TEST_F(BP_BlockSpawnControllerTest, StoredTableIsReadOnceAtStartInTableOrder) {
  const std::string stored = R"({"100":"1","0":"0.33:0.67"})";
  DataManager::SetListBlockGroup(stored);
  BP_BlockSpawnController* dealer = MakeDealer();
  Step();  // Start reads the stored table
  EXPECT_TRUE(dealer->hasGetConfig);
  // The order of the stored text is kept and not sorted, since the last threshold in table order
  // that the score reaches wins.
  EXPECT_EQ(dealer->scoreTarget, (std::vector<int>{100, 0}));
  EXPECT_TRUE(log.Contains("Load Config Data " + stored));

  DataManager::SetListBlockGroup(R"({"0":"1"})");  // takes effect at the next process start
  // 120 reaches both 100 and 0, and 0 stands later in the table, so its rates apply. 50 reaches 0
  // alone. -1 reaches neither and falls back to the first entry, the one for 100.
  dealer->GetBlockSpawnData(120);
  EXPECT_EQ(dealer->config, "0.33:0.67");
  dealer->GetBlockSpawnData(50);
  EXPECT_EQ(dealer->config, "0.33:0.67");
  dealer->GetBlockSpawnData(-1);
  EXPECT_EQ(dealer->config, "1");
  // Three requests and one Start, but a single read: once the table is there, later requests do
  // not go back to DataManager.
  EXPECT_EQ(log.Count("Load Config Data"), 1);
}

TEST_F(BP_BlockSpawnControllerTest, FirstRequestBeforeStartReadsTheStoredTable) {
  DataManager::SetListBlockGroup(R"({"0":1})");
  BP_BlockSpawnController* dealer = MakeDealer();
  ASSERT_FALSE(dealer->hasGetConfig);
  // No Step has run, so this request has to fetch the table itself. With the built-in table a
  // score of 500 would give five rates.
  const std::vector<std::string>& hand = dealer->GetBlockSpawnData(500);
  EXPECT_EQ(dealer->config, "1");  // a number stands for its own text
  for (const std::string& text : hand) EXPECT_EQ(GroupOf(text), 0);
  Step();  // Start reads it again: still once per dealer, the same text
  EXPECT_EQ(dealer->config, "1");
  EXPECT_EQ(dealer->scoreTarget, std::vector<int>{0});
}

TEST_F(BP_BlockSpawnControllerTest, DamagedStoredTableLeavesTheBuiltInTable) {
  // Makes a stored list of five rates name an empty group. The built-in table has such a list as
  // well, but it stays in use: the check applies to stored tables.
  catalogue->listBlockGroup[4].patterns.clear();
  struct Case {
    const char* stored;
    const char* error;  // nullptr: not an error, just no table
  };
  const Case cases[] = {
      {"", nullptr},
      {"not json", nullptr},
      {"[1,2]", nullptr},
      {"{}", "no members"},
      {R"({"0":"1","x":"1"})", "\"x\""},
      {R"({"0":"1","030":"1"})", "\"030\""},
      {R"({"0":true})", "neither a string nor a number"},
      {R"({"0":"1","30":"0.5:abc"})", "rate \"abc\""},
      {R"({"0":"0.2:0.2:0.2:0.2:0.2"})", "group 4, which is empty"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stored);
    // A capture of its own for each case, so that the counts below start from zero.
    engine::Log::Capture caseLog;
    DataManager::SetListBlockGroup(c.stored);
    BP_BlockSpawnController* dealer = MakeDealer();
    dealer->GetConfigData();
    EXPECT_EQ(dealer->scoreTarget, (std::vector<int>{0, 30, 60, 90, 120, 150}));
    EXPECT_EQ(dealer->dictScoreGroup.size(), 6u);
    // The stored text is logged as it was found, even when it is empty or refused.
    EXPECT_TRUE(caseLog.Contains(std::string("Load Config Data ") + c.stored));
    if (c.error == nullptr) {
      EXPECT_EQ(caseLog.Count("refused"), 0);
    } else {
      ASSERT_EQ(caseLog.Count("Dealing table refused"), 1);
      EXPECT_TRUE(caseLog.Contains(c.error));
    }
    // A score of 60 draws from groups 0 and 1, so the emptied group 4 plays no part here.
    EXPECT_EQ(dealer->GetBlockSpawnData(60).size(), 3u);
    // The dealer is removed before the next case creates another one.
    engine::Destroy(dealer->gameObject());
    Step();
  }
}

TEST_F(BP_BlockSpawnControllerTest, GroupThatCannotGiveAShapeDealsASingleCell) {
  BP_BlockSpawnController* dealer = MakeDealer();
  dealer->blockGroup = nullptr;  // a dealer made on demand has no catalogue
  dealer->GetConfigData();
  const std::vector<std::string>& hand = dealer->GetBlockSpawnData(0);
  EXPECT_EQ(hand, (std::vector<std::string>{"1", "1", "1"}));
  // One message for each slot. The count is taken before the second half of the test, which can
  // add more.
  EXPECT_EQ(log.Count("has no shape to deal"), 3);

  dealer->blockGroup = catalogue;
  // Groups 2 to 4 now lie past the end of the list. Drawing one must still fill its slot, so the
  // hand keeps three texts.
  catalogue->listBlockGroup.resize(2);  // the built-in table asks for groups up to 4
  for (int i = 0; i < 50; ++i) ASSERT_EQ(dealer->GetBlockSpawnData(150).size(), 3u);
}

TEST_F(BP_BlockSpawnControllerTest, InstanceIsTheSceneDealer) {
  BP_BlockSpawnController* dealer = MakeDealer();
  EXPECT_EQ(BP_BlockSpawnController::Instance(), dealer);
}

TEST(BP_BlockSpawnController, ShuffleGivesEveryOrderItsShare) {
  // A fixed seed makes the run repeatable. With 60000 shuffles the standard deviation of each
  // share is about 0.0015, far inside the tolerance of 0.01.
  engine::Random::InitState(11);
  std::map<std::vector<int>, int> seen;
  constexpr int kShuffles = 60000;
  for (int i = 0; i < kShuffles; ++i) {
    std::vector<int> list = {0, 1, 2};
    BP_BlockSpawnController::Shuffle(list);
    ++seen[list];
  }
  ASSERT_EQ(seen.size(), 6u);
  for (const auto& [order, n] : seen) EXPECT_NEAR(n / double(kShuffles), 1.0 / 6, 0.01);

  // Lists with nothing to swap: the empty one must not be indexed, and the single value must stay
  // as it is.
  std::vector<int> none;
  BP_BlockSpawnController::Shuffle(none);
  std::vector<int> one = {7};
  BP_BlockSpawnController::Shuffle(one);
  EXPECT_EQ(one, std::vector<int>{7});
}

}  // namespace
