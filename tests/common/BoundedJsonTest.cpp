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

}  // namespace
