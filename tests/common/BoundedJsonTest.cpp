// Outside JSON nested deeper than the bound is refused by every reader before anything walks
// it; the depth is the parser's own count, so brackets inside strings do not count.
#include <gtest/gtest.h>

#include <string>

#include "common/BoundedJson.h"
#include "common/RemoteConfigFile.h"
#include "common/promotion/PromotionText.h"

namespace {

// A value of `depth` nested arrays or objects in all ("[[0]]" and {"a":{"a":0}} are 2).
std::string Nested(bool objects, int depth) {
  std::string text;
  for (int i = 0; i < depth; ++i) text += objects ? "{\"a\":" : "[";
  text += "0";
  for (int i = 0; i < depth; ++i) text += objects ? "}" : "]";
  return text;
}

struct Depth {
  int depth;
  bool accepted;
};
constexpr Depth kDepths[] = {{1, true}, {63, true}, {64, true}, {65, false}, {100000, false}};

TEST(BoundedJsonTest, EveryReaderRefusesNestingPastTheBound) {
  for (const bool objects : {false, true}) {
    for (const Depth& d : kDepths) {
      SCOPED_TRACE((objects ? "objects " : "arrays ") + std::to_string(d.depth));
      const std::string value = Nested(objects, d.depth);
      EXPECT_EQ(WithinJsonDepth(value), d.accepted);

      // The configuration is an object around the value: one level more.
      std::string error;
      const std::string config = "{\"k\": " + Nested(objects, d.depth - 1) + "}";
      EXPECT_EQ(RemoteConfigFile::Parse(config, error).has_value(), d.accepted);
      if (!d.accepted) {
        EXPECT_EQ(error, "nested deeper than 64 levels");
      }

      // The promotion text is an array of app objects.
      const std::string promotion = "[" + Nested(objects, d.depth - 1) + "]";
      const PromotionText::Read read =
          PromotionText::Parse(promotion, [](const std::string&) { return false; });
      EXPECT_EQ(read.tooDeep, !d.accepted);
      EXPECT_EQ(read.isArray, d.accepted);
    }
  }
}

TEST(BoundedJsonTest, BracketsInsideStringsDoNotCount) {
  const std::string brackets(200000, '[');
  EXPECT_TRUE(WithinJsonDepth("{\"a\": \"" + brackets + "\"}"));
  std::string error;
  const auto entries = RemoteConfigFile::Parse("{\"a\": \"" + brackets + "\"}", error);
  ASSERT_TRUE(entries.has_value()) << error;
  EXPECT_EQ((*entries)[0].second.text, brackets);
}

// The bounded reader builds every value within the bound exactly as the library's own reader
// does, and refuses what that reader refuses.
TEST(BoundedJsonTest, ValuesWithinTheBoundReadAsTheLibraryReadsThem) {
  const char* const texts[] = {
      "{\"b\": 1, \"a\": [true, false, null], \"c\": {\"d\": \"e\"}}",
      "{\"k\": 1, \"j\": 2, \"k\": [3]}",  // a repeated key keeps its place, takes the last value
      "[[], {}, [[{}]], {\"\": \"\"}]",
      "[0, -0, 1.5, -2.5e-3, 1e308, 9223372036854775807, -9223372036854775808,"
      " 18446744073709551615, 18446744073709551616]",
      "\"\\u00e9\\ud83d\\ude00\\n\\\"\"",
      "  42  ",
      "null",
      "",
      "   ",
      "[1, 2,]",
      "{\"a\" 1}",
      "[1] [2]",
      "[1e400]",
      "\"\\ud83d\"",
      "[1] // a comment",
      "{\"a\": [1, {\"b\": [2, 3]}], \"c\"",
  };
  for (const char* text : texts) {
    SCOPED_TRACE(text);
    bool tooDeep = true;
    const nlohmann::ordered_json bounded = ParseBoundedJson<nlohmann::ordered_json>(text, tooDeep);
    const nlohmann::ordered_json library = nlohmann::ordered_json::parse(text, nullptr, false);
    EXPECT_FALSE(tooDeep);
    ASSERT_EQ(bounded.is_discarded(), library.is_discarded());
    if (!library.is_discarded()) {
      EXPECT_EQ(bounded.dump(), library.dump());
    }
  }
}

}  // namespace
