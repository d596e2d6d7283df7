#include <gtest/gtest.h>

#include "engine/DrawRevision.h"
#include "engine/RedrawCheck.h"

using namespace engine;

TEST(RedrawCheck, DrawsWhenTheRevisionTheSizeOrThePictureChangedOrWhenForced) {
  struct Case {
    const char* what;
    int width;
    int height;
    bool bump;
    bool invalidate;
    bool force;
    bool due;
  };
  const Case cases[] = {
      {"nothing changed", 100, 200, false, false, false, false},
      {"a visible change", 100, 200, true, false, false, true},
      {"wider", 101, 200, false, false, false, true},
      {"taller", 101, 201, false, false, false, true},
      {"the picture was lost", 101, 201, false, true, false, true},
      {"forced", 101, 201, false, false, true, true},
      {"the same again", 101, 201, false, false, false, false},
  };
  RedrawCheck check;
  EXPECT_TRUE(check.Begin(100, 200)) << "the first frame is always drawn";
  for (const Case& c : cases) {
    if (c.bump) DrawRevision::Bump();
    if (c.invalidate) check.Invalidate();
    EXPECT_EQ(check.Begin(c.width, c.height, c.force), c.due) << c.what;
    EXPECT_FALSE(check.Begin(c.width, c.height)) << c.what << ": then drawn";
  }
}
