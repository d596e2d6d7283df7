#include <gtest/gtest.h>

#include <array>
#include <map>
#include <string>
#include <vector>

#include "brixa/supply/RandomBlock.h"
#include "engine/Log.h"
#include "engine/Random.h"
#include "support/EngineFixture.h"

namespace {

using Hand = std::array<int, 3>;

// The choice keeps its working state with the session's dealer.
class RandomBlockTest : public EngineFixture {};

TEST_F(RandomBlockTest, SingleRateAlwaysDealsGroupZeroWithWeightsOneAndAHalfThenFour) {
  engine::Random::InitState(7);
  for (int hand = 0; hand < 200; ++hand) {
    const Hand& block = RandomBlock::GetBlock(std::vector<std::string>{"1"});
    ASSERT_EQ(block, (Hand{0, 0, 0}));
    // (1 x 3 - 1) / 2 x 3 / 2 = 1.5 before the second draw, (1.5 x 2 - 1) x 2 = 4 before the third.
    ASSERT_EQ(RandomBlock::listRate, std::vector<float>{4.0f});
  }
  EXPECT_EQ(RandomBlock::rate, std::vector<float>{1.0f});
  EXPECT_EQ(RandomBlock::index, 3);
}

TEST_F(RandomBlockTest, ReturnsTheSameArrayEveryCall) {
  const Hand* first = &RandomBlock::GetBlock(std::vector<float>{1.0f});
  EXPECT_EQ(first, &RandomBlock::GetBlock(std::vector<float>{0.5f, 0.5f}));
  EXPECT_EQ(first, &RandomBlock::block.get());
}

// "0.67:0.33": a hand is (0, 0, 0) with chance 0.67 x 0.7575, (0, 1, 0) with 0.67 x 0.2425 and
// (1, 0, 0) with 0.33; never two of group 1. The weights before the third draw tell which
// branch the single-precision updates took.
TEST_F(RandomBlockTest, WorkedExampleFrequenciesAndWeights) {
  engine::Random::InitState(20240601);
  constexpr int kHands = 100000;
  std::map<Hand, int> seen;
  const std::vector<std::string> rates = {"0.67", "0.33"};
  for (int i = 0; i < kHands; ++i) {
    const Hand hand = RandomBlock::GetBlock(rates);
    ++seen[hand];
    const std::vector<float>& w = RandomBlock::listRate;
    ASSERT_EQ(w.size(), 2u);
    if (hand == Hand{0, 0, 0}) {
      ASSERT_NEAR(w[0], 1.03f, 1e-5f);
      ASSERT_NEAR(w[1], 0.99f, 1e-5f);
    } else if (hand == Hand{0, 1, 0}) {
      ASSERT_NEAR(w[0], 1.515f, 1e-5f);
      ASSERT_EQ(w[1], 0.0f);
    } else if (hand == Hand{1, 0, 0}) {
      ASSERT_NEAR(w[0], 2.02f, 1e-5f);
      ASSERT_EQ(w[1], 0.0f);
    } else {
      FAIL() << "unexpected hand " << hand[0] << hand[1] << hand[2];
    }
  }
  ASSERT_EQ(seen.size(), 3u);
  // The standard error of each share is below 0.0016; 0.008 is five of them.
  EXPECT_NEAR(seen[(Hand{0, 0, 0})] / double(kHands), 0.67 * 0.7575, 0.008);
  EXPECT_NEAR(seen[(Hand{0, 1, 0})] / double(kHands), 0.67 * 0.2425, 0.008);
  EXPECT_NEAR(seen[(Hand{1, 0, 0})] / double(kHands), 0.33, 0.008);
}

// A draw that reaches no position (the weights add up to at most r) takes the last group that
// has weight in that draw, or group 0: never the previous hand's group for that slot.
TEST_F(RandomBlockTest, DrawThatChoosesNoGroupTakesTheLastWeightedGroup) {
  engine::Random::InitState(99);
  ASSERT_EQ(RandomBlock::GetBlock(std::vector<float>{0.0f, 0.0f, 1.0f}), (Hand{2, 2, 2}));
  EXPECT_EQ(RandomBlock::GetBlock(std::vector<float>{0.0f, 0.0f}), (Hand{0, 0, 0}));

  ASSERT_EQ(RandomBlock::GetBlock(std::vector<float>{0.0f, 0.0f, 1.0f}), (Hand{2, 2, 2}));
  // Group 1 can only be reached by falling short (r >= 0.5001), which happens half the time.
  std::map<int, int> count;
  for (int i = 0; i < 2000; ++i) {
    for (int g : RandomBlock::GetBlock(std::vector<float>{0.5f, 0.0001f, 0.0f})) ++count[g];
  }
  EXPECT_EQ(count.count(2), 0u);
  EXPECT_GT(count[0], 0);
  EXPECT_GT(count[1], 0);
  // With no weights at all there is only group 0.
  EXPECT_EQ(RandomBlock::GetBlock(std::vector<float>{}), (Hand{0, 0, 0}));
}

TEST_F(RandomBlockTest, TextThatIsNotANumberCountsAsZeroWithAnError) {
  engine::Log::Capture log;
  engine::Random::InitState(5);
  EXPECT_EQ(RandomBlock::GetBlock(std::vector<std::string>{"x", "1"}), (Hand{1, 1, 1}));
  EXPECT_EQ(RandomBlock::rate, (std::vector<float>{0.0f, 1.0f}));
  EXPECT_TRUE(log.Contains("\"x\""));
}

TEST_F(RandomBlockTest, ReadsRatesAsDecimalNumbers) {
  struct Case {
    const char* text;
    bool ok;
    float value;
  };
  const Case cases[] = {
      {"1", true, 1.0f},   {"0.67", true, 0.67f}, {"-0.5", true, -0.5f},  {"+2", true, 2.0f},
      {".5", true, 0.5f},  {"5.", true, 5.0f},    {"1e-3", true, 0.001f}, {"2E+1", true, 20.0f},
      {"0.2", true, 0.2f}, {"", false, 0},        {".", false, 0},        {"-", false, 0},
      {"abc", false, 0},   {"1,5", false, 0},     {" 1", false, 0},       {"1 ", false, 0},
      {"inf", false, 0},   {"nan", false, 0},     {"0x10", false, 0},     {"1e", false, 0},
      {"1e99", false, 0},  {"1.2.3", false, 0},   {"--1", false, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    float value = -123.0f;
    EXPECT_EQ(RandomBlock::TryParseRate(c.text, value), c.ok);
    if (c.ok) {
      EXPECT_EQ(value, c.value);
    }
  }
}

}  // namespace
